// A pass as a value: its report and its result depend on its inputs only, whichever workspace
// runs it and whatever ran there before; passes on several workers come back in list order; the
// standard frame's image is read again only when its file changed.
#include "processing/BatchRunner.h"
#include "processing/DrawingFolder.h"
#include "processing/Pass.h"
#include "processing/StandardFrame.h"
#include "samples/SampleSet.h"

#include "SessionFixtures.h"
#include "imaging/ImageFile.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <thread>

namespace {

using processing::PassInput;
using processing::PassOutcome;
using processing::PassReport;
using processing::ProcessingMode;

class PassTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void Write(const QString& name, const QImage& image) {
        ASSERT_TRUE(imaging::SaveImageFile(image, dir_.filePath(name))) << name.toStdString();
    }
    PassInput Input(const QString& file) const {
        PassInput input;
        input.folder = dir_.path();
        input.file = file;
        return input;
    }

    QTemporaryDir dir_;
};

TEST_F(PassTest, AReportAndAPageDependOnlyOnThePassInputs) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    fixtures::FramePage other;
    other.number = QStringLiteral("A-7");
    Write(QStringLiteral("b.png"), fixtures::DrawFramePage(other));

    // One workspace has just edited cells in a bold font and stamped a page number; the other
    // is new. The frame-swap pass over b.png prints the number's "J" in both.
    processing::PassWorkspace used, fresh;
    PassInput edit = Input(QStringLiteral("a.png"));
    edit.options.mode = ProcessingMode::EditContent;
    edit.options.editFontBold = true;
    edit.options.editFontName = QStringLiteral("黑体");
    RunPass(edit, used);
    PassInput stamp = Input(QStringLiteral("a.png"));
    stamp.options.mode = ProcessingMode::PageNumbers;
    RunPass(stamp, used);

    const PassInput swap = Input(QStringLiteral("b.png"));
    const PassReport afterOthers = RunPass(swap, used);
    const PassReport alone = RunPass(swap, fresh);
    EXPECT_EQ(afterOthers.outcome, alone.outcome);
    EXPECT_EQ(afterOthers.layout.frame, alone.layout.frame);
    EXPECT_EQ(afterOthers.highlights, alone.highlights);
    EXPECT_EQ(afterOthers.reason.code, processing::ReasonCode::StandardFrameMissing);
    EXPECT_EQ(testsupport::DifferingPixels(used.page.Image(), fresh.page.Image()), 0);
    // The pass did rewrite the initial: the page differs from its source.
    EXPECT_GT(testsupport::DifferingPixels(fresh.page.Image(),
                                           QImage(dir_.filePath(QStringLiteral("b.png")))),
              0);
}

TEST_F(PassTest, PassesOnWorkersComeBackInListOrderWithinTheMemoryBudget) {
    std::vector<PassInput> inputs;
    for (int i = 0; i < 7; ++i) {
        fixtures::FramePage page;
        page.size = QSize(900 + 40 * i, 700);  // different sizes: the workers finish out of order
        page.frame = QRect(40, 40, 820 + 40 * i, 620);
        page.tableHeight = 120;
        const QString name = QStringLiteral("%1.png").arg(i);
        Write(name, fixtures::DrawFramePage(page));
        inputs.push_back(Input(name));
        inputs.back().options.mode = ProcessingMode::PageNumbers;
        inputs.back().options.autoSave = true;
        inputs.back().options.pageOffset = i;
    }
    ASSERT_TRUE(processing::EnsureOutputFolder(dir_.path()));
    struct Case {
        int jobs;
        qint64 budget;  // the smallest lets one page run at a time
    };
    for (const Case c : {Case{1, processing::kBatchMemoryBudget},
                         Case{3, processing::kBatchMemoryBudget}, Case{3, 1}}) {
        SCOPED_TRACE(c.jobs * 1000 + c.budget);
        std::vector<int> order;
        std::vector<PassReport> reports;
        processing::RunPassesInOrder(
            inputs, c.jobs,
            [&](int index, PassReport&& report) {
                order.push_back(index);
                reports.push_back(std::move(report));
            },
            {}, c.budget);
        ASSERT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(reports[i].file, inputs[i].file);
            EXPECT_EQ(reports[i].outcome, PassOutcome::Done);
            EXPECT_EQ(reports[i].pageNumber, i + 1);  // numbers follow the list
        }
    }
}

// Room for one page at a time, and more pages than the workers may run ahead: a worker that has
// run ahead as far as it may must not keep the memory the page to be delivered next waits for.
// That batch used to hang; a hang here aborts the test program with a message.
TEST_F(PassTest, AWorkerWaitingForRoomAheadLeavesTheMemoryToThePageDueNext) {
    std::vector<PassInput> inputs;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("%1.png").arg(i);
        Write(name, fixtures::DrawFramePage({}));
        inputs.push_back(Input(name));
        inputs.back().options.mode = ProcessingMode::PageNumbers;
    }
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::vector<int> order;
    std::thread batch([&] {
        processing::RunPassesInOrder(
            inputs, 2, [&](int index, PassReport&&) { order.push_back(index); }, {}, 1);
        const std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        if (!ended.wait_for(lock, std::chrono::minutes(5), [&] { return done; })) {
            std::fprintf(stderr, "the batch hangs: a worker holds the memory the next page needs\n");
            std::abort();
        }
    }
    batch.join();
    std::vector<int> expected(12);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
}

TEST_F(PassTest, AStopRequestLetsNoFurtherPassStart) {
    std::vector<PassInput> inputs;
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("%1.png").arg(i);
        Write(name, fixtures::DrawFramePage({}));
        inputs.push_back(Input(name));
        inputs.back().options.mode = ProcessingMode::PageNumbers;
        inputs.back().options.autoSave = true;
    }
    ASSERT_TRUE(processing::EnsureOutputFolder(dir_.path()));
    const QString output = processing::OutputFolderOf(dir_.path());
    // Stopped before anything starts: nothing runs.
    int delivered = 0;
    processing::RunPassesInOrder(
        inputs, 2, [&](int, PassReport&&) { ++delivered; }, [] { return true; });
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(fixtures::FilesIn(output).isEmpty());
    // Stopped by the first delivery: what had started by then finishes and is delivered, and
    // nothing else is written.
    std::atomic<bool> stop = false;
    processing::RunPassesInOrder(
        inputs, 2,
        [&](int, PassReport&&) {
            ++delivered;
            stop = true;
        },
        [&] { return stop.load(); });
    EXPECT_GE(delivered, 1);
    EXPECT_EQ(fixtures::FilesIn(output).size(), delivered);
}

TEST_F(PassTest, TheStandardFrameImageIsReadAgainOnlyWhenItsFileChanged) {
    const QString path = dir_.filePath(QStringLiteral("竣工图框.png"));
    QImage first(40, 30, QImage::Format_RGB32);
    first.fill(Qt::white);
    Write(QStringLiteral("竣工图框.png"), first);
    const processing::StandardFrameImage cache;
    QImage a, b;
    ASSERT_TRUE(cache.Get(path, a));
    ASSERT_TRUE(cache.Get(path, b));
    EXPECT_EQ(a.constBits(), b.constBits());  // the same pixels, not read again

    QImage second(60, 30, QImage::Format_RGB32);
    second.fill(Qt::black);
    Write(QStringLiteral("竣工图框.png"), second);
    QImage c;
    ASSERT_TRUE(cache.Get(path, c));
    EXPECT_EQ(c.size(), QSize(60, 30));
    QFile::remove(path);
    EXPECT_EQ(cache.Get(path, c).Error(), imaging::FileError::NotFound);
}

// A pass that leaves its result to the vector route decides as one that writes it, page for
// page and mode for mode, writes nothing, and records what it drew on the page.
TEST_F(PassTest, APassWhoseResultIsBuiltElsewhereDecidesAsOneThatWritesIt) {
    const samples::SampleSet set = samples::DescribeSampleSet();
    QString frameName;
    QStringList pages;
    for (const samples::SamplePage& page : set.pages) {
        const bool wanted = page.kind == samples::PageKind::StandardFrame ||
                            page.fileName.startsWith(QStringLiteral("S-01")) ||
                            page.fileName.startsWith(QStringLiteral("S-03")) ||
                            page.fileName.startsWith(QStringLiteral("S-04"));
        if (!wanted) continue;
        Write(page.fileName, samples::DrawSamplePage(page));
        if (page.kind == samples::PageKind::StandardFrame) {
            frameName = page.fileName;
        } else {
            pages << page.fileName;
        }
    }
    ASSERT_TRUE(processing::EnsureOutputFolder(dir_.path()));
    processing::PassWorkspace workspace;
    PassInput measure = Input(frameName);
    measure.standard.frame.fileName = frameName;
    const PassReport measured = RunPass(measure, workspace);
    ASSERT_EQ(measured.outcome, PassOutcome::Measured);

    for (const ProcessingMode mode :
         {ProcessingMode::SwapFrame, ProcessingMode::EditContent, ProcessingMode::PageNumbers}) {
        for (const QString& page : pages) {
            SCOPED_TRACE(static_cast<int>(mode));
            SCOPED_TRACE(page.toStdString());
            PassInput written = Input(page);
            written.options.mode = mode;
            written.options.autoSave = true;
            written.options.applyStandardFrame = true;
            written.standard.frame = {frameName, measured.layout.regions, true, {}};
            PassInput elsewhere = written;
            elsewhere.resultElsewhere = true;
            elsewhere.loadPage = [&](imaging::Canvas& canvas) {
                return imaging::LoadImageFile(canvas, dir_.filePath(page));
            };
            const PassReport a = RunPass(written, workspace);
            EXPECT_NE(a.reason.code, processing::ReasonCode::ResultNotWritten);
            const QImage pageA = workspace.page.Image();
            const auto before = fixtures::FolderFingerprint(dir_.filePath(QStringLiteral("OK")));
            const PassReport b = RunPass(elsewhere, workspace);
            EXPECT_EQ(fixtures::FolderFingerprint(dir_.filePath(QStringLiteral("OK"))), before);
            EXPECT_EQ(a.outcome, b.outcome);
            EXPECT_EQ(a.reason.code, b.reason.code);
            EXPECT_EQ(a.warnings.size(), b.warnings.size());
            EXPECT_EQ(a.layout.frame, b.layout.frame);
            EXPECT_EQ(a.layout.regions, b.layout.regions);
            EXPECT_EQ(a.pageNumber, b.pageNumber);
            EXPECT_TRUE(b.output.isEmpty());
            EXPECT_TRUE(a.marks.empty());
            // The page as the edits left it, but for the width a written page is cut to.
            const QImage pageB = workspace.page.Image();
            const QRect common(0, 0, std::min(pageA.width(), pageB.width()), pageA.height());
            EXPECT_EQ(pageA.copy(common), pageB.copy(common));
            if (a.outcome == PassOutcome::Done) {
                EXPECT_FALSE(b.marks.empty());
            }
        }
    }
}

}  // namespace
