#include "processing/PassRunner.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace processing {

WorkerRunner::WorkerRunner() : receiver_(std::make_unique<QObject>()) {
    // A pass and a batch's coordinator; a batch starts its own workers.
    pool_.setMaxThreadCount(2);
}

WorkerRunner::~WorkerRunner() {
    pool_.waitForDone();
    // Calls still queued for the receiver are dropped with it.
}

void WorkerRunner::Run(std::function<void()> work, std::function<void()> done) {
    ++*outstanding_;
    pool_.start([this, work = std::move(work), done = std::move(done)]() mutable {
        work();
        Post(std::move(done));
        --*outstanding_;
    });
}

void WorkerRunner::Post(std::function<void()> call) {
    ++*outstanding_;
    QMetaObject::invokeMethod(
        receiver_.get(),
        [outstanding = outstanding_, call = std::move(call)] {
            call();
            --*outstanding;
        },
        Qt::QueuedConnection);
}

void WorkerRunner::WaitUntilIdle() {
    // A call that runs may start more work, and work may post more calls: until neither is left.
    while (*outstanding_ > 0) {
        QCoreApplication::sendPostedEvents(receiver_.get(), QEvent::MetaCall);
        if (*outstanding_ > 0) QThread::msleep(1);
    }
}

}  // namespace processing
