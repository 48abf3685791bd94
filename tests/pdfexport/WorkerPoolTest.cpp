// The pool of worker processes, on programs that misbehave: answers still come, in order, and
// the pool ends. (A worker that ends before its greeting is written counts as not started.)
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
    // A worker that takes its greeting and ends: every request finds it gone, is answered empty,
    // and a new worker is started for the next.
    std::vector<int> order;
    const bool ran = pdfexport::RunOnWorkers(
        {QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("head -c 12 > /dev/null")},
         QByteArray("greeting"), 2},
        Requests(5),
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
