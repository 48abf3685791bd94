/*
 * Spreads requests over several worker processes and hands the answers back in request order. Each
 * thread owns one process and takes the next request, sends it and waits for the answer; the
 * calling thread delivers. One mutex guards the next index, the stored answers and the count of
 * live threads. Every message is a frame: a four-byte length, lowest byte first, then the bytes.
 * ReadFrame and WriteFrame speak the same format over plain file descriptors.
 */
#include "pdfexport/WorkerPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace pdfexport {

namespace {

// Bounds the wait for a worker's exit as well as for its start.
constexpr int kStartMilliseconds = 30'000;
// A page no renderer takes ten minutes over: the worker is taken for hung and ended.
constexpr int kAnswerMilliseconds = 600'000;
constexpr quint32 kMaxFrame = 1u << 30;

// For example, 300 is 0x12C and becomes the bytes 2C 01 00 00.
QByteArray LengthOf(qsizetype size) {
    const quint32 n = static_cast<quint32>(size);
    QByteArray bytes(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return bytes;
}

bool Send(QProcess& process, const QByteArray& frame) {
    process.write(LengthOf(frame.size()));
    process.write(frame);
    // write() only fills QProcess's buffer, and these threads run no event loop, so the waits do
    // the actual sending. The time limit applies to each wait, not to the whole frame.
    while (process.bytesToWrite() > 0) {
        if (!process.waitForBytesWritten(kAnswerMilliseconds)) return false;
    }
    return true;
}

bool ReadExactly(QProcess& process, qint64 size, QByteArray& out) {
    while (process.bytesAvailable() < size) {
        if (!process.waitForReadyRead(kAnswerMilliseconds)) return false;
    }
    out = process.read(size);
    return out.size() == size;
}

bool Receive(QProcess& process, QByteArray& frame) {
    QByteArray length;
    if (!ReadExactly(process, 4, length)) return false;
    quint32 n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(length[i]);
    // Checked before the body is awaited, so that a garbled length does not lead to waiting for
    // gigabytes.
    if (n > kMaxFrame) return false;
    return ReadExactly(process, n, frame);
}

std::unique_ptr<QProcess> StartWorker(const WorkerPoolSetup& setup) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(setup.program, setup.arguments);
    // The greeting is the first frame a worker gets, ahead of any request, and a replacement
    // worker gets it too.
    if (!process->waitForStarted(kStartMilliseconds) || !Send(*process, setup.greeting)) {
        process->kill();
        process->waitForFinished(kStartMilliseconds);
        return nullptr;
    }
    return process;
}

void EndWorker(QProcess& process) {
    process.closeWriteChannel();  // the worker ends at the end of its input
    if (!process.waitForFinished(kStartMilliseconds)) {
        process.kill();
        process.waitForFinished(kStartMilliseconds);
    }
}

}  // namespace

bool RunOnWorkers(const WorkerPoolSetup& setup, const std::vector<QByteArray>& requests,
                  const std::function<void(int index, QByteArray answer)>& deliver,
                  const std::function<bool()>& stop, QString* error) {
    const int total = static_cast<int>(requests.size());
    if (total == 0) return true;
    // With 8 jobs and 3 requests, 3 threads run; a setting of 0 or less still gives one.
    const int jobs = std::clamp(setup.jobs, 1, total);
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0;           // the next request to send
    // Set before the threads start, so the delivery loop cannot see 0 while some are still
    // starting.
    int live = jobs;        // workers still taking requests
    int everStarted = 0;
    std::map<int, QByteArray> answers;

    const auto work = [&] {
        // Made inside the thread, because a QProcess has to be used in the thread it belongs to.
        std::unique_ptr<QProcess> process = StartWorker(setup);
        {
            const std::lock_guard lock(mutex);
            everStarted += process ? 1 : 0;
        }
        while (process) {
            int index = 0;
            {
                const std::lock_guard lock(mutex);
                // stop() runs on the worker threads with the mutex held, so it must be quick and
                // must not wait for deliver. It is asked before a request is taken; one already
                // taken is finished.
                if (next >= total || (stop && stop())) break;
                index = next++;
            }
            QByteArray answer;
            if (!Send(*process, requests[static_cast<size_t>(index)]) ||
                !Receive(*process, answer)) {
                // The failed request is not sent again: its answer is empty, and a fresh process
                // serves the next one. If that process cannot start, the answer is still stored
                // below before the loop ends.
                answer.clear();
                process->kill();
                process->waitForFinished(kStartMilliseconds);
                process = StartWorker(setup);
            }
            const std::lock_guard lock(mutex);
            answers[index] = std::move(answer);
            changed.notify_all();
        }
        if (process) EndWorker(*process);
        const std::lock_guard lock(mutex);
        // Comes after this thread's last answer is stored, so at live == 0 every index below next
        // has its answer or was delivered.
        --live;
        changed.notify_all();
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < jobs; ++i)
        threads.emplace_back(work);

    int delivered = 0;
    while (delivered < total) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] {
            // If a stop leaves next at 5, answers 0 to 4 are still delivered, and the wait then
            // ends with delivered at 5.
            return answers.count(delivered) > 0 || (live == 0 && delivered >= next);
        });
        const auto found = answers.find(delivered);
        if (found == answers.end()) break;  // never sent: stopped, or every worker gone
        QByteArray answer = std::move(found->second);
        answers.erase(found);
        // deliver runs on the calling thread without the lock, so a slow one does not hold up the
        // workers.
        lock.unlock();
        deliver(delivered, std::move(answer));
        ++delivered;
    }
    for (std::thread& thread : threads)
        thread.join();
    // One successful start is enough for true, even if a stop left requests undelivered.
    if (everStarted == 0) {
        if (error) *error = QStringLiteral("cannot start %1").arg(setup.program);
        return false;
    }
    return true;
}

bool ReadFrame(int fd, QByteArray& frame) {
    const auto readAll = [fd](char* data, size_t size) {
        while (size > 0) {
            const ssize_t got = ::read(fd, data, size);
            if (got < 0 && errno == EINTR) continue;
            // The end of the input gives 0 and counts as failure, so a reader's loop ends there
            // too.
            if (got <= 0) return false;
            data += got;
            size -= static_cast<size_t>(got);
        }
        return true;
    };
    unsigned char length[4];
    if (!readAll(reinterpret_cast<char*>(length), 4)) return false;
    // The top byte is widened first, since shifting 0x80 or more by 24 would not fit a signed int.
    const quint32 n = length[0] | (length[1] << 8) | (length[2] << 16) | (quint32(length[3]) << 24);
    if (n > kMaxFrame) return false;
    frame.resize(static_cast<qsizetype>(n));
    return readAll(frame.data(), n);
}

bool WriteFrame(int fd, const QByteArray& frame) {
    const QByteArray bytes = LengthOf(frame.size()) + frame;
    const char* data = bytes.constData();
    size_t size = static_cast<size_t>(bytes.size());
    while (size > 0) {
        // A pipe may take only part of the data, so the loop goes on from where the last write
        // ended.
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

QString WorkerProgram() {
    const QString self = QCoreApplication::applicationFilePath();
    if (QFileInfo(self).fileName() == QLatin1String("morvane-cli")) return self;
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("morvane-cli"));
    // An empty result means that no executable was found beside this program.
    return QFileInfo(beside).isExecutable() ? beside : QString();
}

}  // namespace pdfexport
