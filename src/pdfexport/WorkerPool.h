// Work on PDF pages spread over worker processes.
//
// Qt's PDF renderer draws one page at a time in a process, whatever the threads; a second core
// renders only in a second process. The pool starts the program (morvane-cli, as a worker) `jobs`
// times, sends each worker a greeting (what every request needs: the file, the settings) and then
// one request at a time, the next as soon as it has answered; a worker answers each request with
// one frame. Answers reach the caller in the order of the requests, on the calling thread. A
// worker that dies (a page that crashes the renderer) answers its request with nothing and is
// started again for the rest.
//
// Frames on the pipes: a 32-bit length (little-endian), then that many bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace pdfexport {

struct WorkerPoolSetup {
    QString program;
    QStringList arguments;
    QByteArray greeting;
    int jobs = 1;
};

// Runs the requests; `deliver` gets each answer (empty: the worker failed) in order. Once `stop`
// returns true no further request is sent; those sent are answered and delivered. False, with
// the reason, when no worker could be started at all (nothing was delivered then).
bool RunOnWorkers(const WorkerPoolSetup& setup, const std::vector<QByteArray>& requests,
                  const std::function<void(int index, QByteArray answer)>& deliver,
                  const std::function<bool()>& stop, QString* error = nullptr);

// The worker's side, on its standard input and output: the next frame (false at the end of the
// input or on a broken frame), and an answer (false when it could not be written).
bool ReadFrame(int fd, QByteArray& frame);
bool WriteFrame(int fd, const QByteArray& frame);

// The program to start as a worker: morvane-cli beside the running program, or the running
// program when it is morvane-cli itself; empty when there is none (work in this process then).
QString WorkerProgram();

// The argument that makes morvane-cli a worker, followed by the worker's kind.
inline constexpr const char* kWorkerArgument = "--worker";

}  // namespace pdfexport
