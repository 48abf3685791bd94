// The pool of worker processes, on programs that misbehave: answers still come, in order, and
// the pool ends.
#include "pdfexport/WorkerPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<QByteArray> Requests(int count) {
    std::vector<QByteArray> requests;
    for (int i = 0; i < count; ++i)
        requests.push_back(QByteArray::number(i));
    return requests;
}

TEST(WorkerPool, AWorkerThatDiesAnswersNothingAndThePoolGoesOn) {
    // /bin/false ends at once: every request finds its worker gone and is answered empty.
    std::vector<int> order;
    const bool ran = pdfexport::RunOnWorkers(
        {QStringLiteral("false"), {}, QByteArray("greeting"), 2}, Requests(5),
        [&](int index, QByteArray answer) {
            order.push_back(index);
            EXPECT_TRUE(answer.isEmpty());
        },
        {});
    EXPECT_TRUE(ran);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(WorkerPool, AProgramThatCannotStartIsSaidSoAndNothingIsDelivered) {
    int delivered = 0;
    QString error;
    EXPECT_FALSE(pdfexport::RunOnWorkers(
        {QStringLiteral("/nonexistent/morvane-worker"), {}, {}, 3}, Requests(4),
        [&](int, QByteArray) { ++delivered; }, {}, &error));
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(error.contains(QStringLiteral("cannot start")));
}

TEST(WorkerPool, AStopBeforeTheFirstRequestSendsNone) {
    int delivered = 0;
    EXPECT_TRUE(pdfexport::RunOnWorkers(
        {QStringLiteral("cat"), {}, {}, 2}, Requests(4), [&](int, QByteArray) { ++delivered; },
        [] { return true; }));
    EXPECT_EQ(delivered, 0);
}

}  // namespace
