// What is remembered of a drawing folder: every option and the standard frame's measurement come
// back as they were stored, per folder; what cannot be read back is left as it was; and a session
// restores them, measuring again a standard frame whose file changed since.
#include "processing/FolderSettings.h"

#include "SessionFixtures.h"
#include "imaging/ImageFile.h"
#include "processing/OptionTable.h"
#include "processing/Session.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using processing::OptionTable;
using processing::ProcessingMode;
using processing::ProcessingOptions;
using processing::RememberedFolder;

// Every option with a value other than its default.
ProcessingOptions Unusual() {
    ProcessingOptions o;
    o.mode = ProcessingMode::PageNumbers;
    o.autoDetectClass = false;
    o.exactAnalysis = true;
    o.autoSave = true;
    o.deskewFrame = false;
    o.deleteTopRightTable = false;
    o.frameNumberInitialToJ = false;
    o.applyStandardFrame = true;
    o.deskewTable = false;
    o.replaceTopLeftLine = true;
    o.topLeftLineText = QStringLiteral(" 某某工程 = 竣工 ");
    o.keepOnlyCompilerItem = false;
    o.tableNumberInitialToJ = false;
    o.standardFrameRegions = {{2, 3}, {1, 5}, {2, 12}};
    o.drawingFrameRegions = {{2, 2}, {1, 11}};
    o.editCells = false;
    o.cellEdits = {processing::ReadCellEdit(QStringLiteral("1,2")), std::nullopt,
                   processing::ReadCellEdit(QStringLiteral("2,3,a,b"))};
    o.editFontName = QStringLiteral("黑体");
    o.editFontSize = QStringLiteral("26");
    o.editFontBold = false;
    o.clearPageNumberArea = true;
    o.addPageNumber = false;
    o.pageNumberCentered = true;
    o.pageNumberAtTop = false;
    o.pageNumberAreaSize = QStringLiteral("400X140");
    o.pageNumberFontSize = QStringLiteral("44");
    o.currentPageText = QStringLiteral("第3");
    o.totalPagesText = QStringLiteral("共40");
    o.pageNumberTemplate = QStringLiteral("第3页 共40页");
    o.pageOffset = 17;  // the batch's own counter: not kept
    return o;
}

class FolderSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QSettings& Settings() {
        if (!settings_)
            settings_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("morvane.ini")),
                                                    QSettings::IniFormat);
        return *settings_;
    }
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> settings_;
};

TEST_F(FolderSettingsTest, EveryOptionComesBackForItsFolderOnly) {
    const QString folder = dir_.filePath(QStringLiteral("图纸 1"));
    const QString other = dir_.filePath(QStringLiteral("图纸 2"));
    RememberedFolder stored;
    stored.options = Unusual();
    stored.standardFrame = QStringLiteral("竣工图框.png");
    stored.measured = true;
    stored.regions = {QRect(13, 13, 800, 500), QRect(10, 600, 90, 20), QRect(200, 620, 60, 20),
                      QRect(300, 600, 50, 20)};
    stored.stamp = {12345, 1'700'000'000'123};
    processing::RememberFolder(Settings(), folder, stored);
    settings_.reset();  // written, and read again from the file

    EXPECT_FALSE(processing::RecallFolder(Settings(), other, ProcessingOptions()));
    const std::optional<RememberedFolder> recalled =
        processing::RecallFolder(Settings(), folder, ProcessingOptions());
    ASSERT_TRUE(recalled);
    for (const processing::OptionSpec& spec : OptionTable()) {
        for (int entry = 0; entry < spec.entries; ++entry) {
            // The batch's counter and saving come from the base: opening a folder never saves.
            const QLatin1String name(spec.name);
            const bool kept = name != QLatin1String("pageOffset") && name != QLatin1String("autoSave");
            EXPECT_EQ(processing::OptionText(recalled->options, spec, entry),
                      processing::OptionText(kept ? stored.options : ProcessingOptions(), spec,
                                             entry))
                << spec.EntryName(entry).toStdString();
        }
    }
    EXPECT_EQ(recalled->standardFrame, stored.standardFrame);
    EXPECT_TRUE(recalled->measured);
    EXPECT_EQ(recalled->regions, stored.regions);
    EXPECT_EQ(recalled->stamp, stored.stamp);
}

TEST_F(FolderSettingsTest, WhatCannotBeReadBackIsLeftAsItWas) {
    const QString folder = dir_.filePath(QStringLiteral("a"));
    RememberedFolder stored;
    stored.options = Unusual();
    stored.standardFrame = QStringLiteral("竣工图框.png");
    stored.measured = true;
    stored.regions = {QRect(1, 1, 5, 5), QRect(1, 1, 5, 5), QRect(1, 1, 5, 5), QRect(1, 1, 5, 5)};
    stored.stamp = {10, 20};
    processing::RememberFolder(Settings(), folder, stored);
    // A later hand (or version) left values this one cannot read.
    QSettings& settings = Settings();
    const QStringList groups = [&] {
        settings.beginGroup(QStringLiteral("folders"));
        const QStringList g = settings.childGroups();
        settings.endGroup();
        return g;
    }();
    ASSERT_EQ(groups.size(), 1);
    const QString group = QStringLiteral("folders/") + groups[0];
    settings.setValue(group + QStringLiteral("/options/mode"), QStringLiteral("fold"));
    settings.setValue(group + QStringLiteral("/options/editFontBold"), QStringLiteral("perhaps"));
    settings.setValue(group + QStringLiteral("/options/noSuchOption"), QStringLiteral("on"));
    settings.setValue(group + QStringLiteral("/standardFrame/title"), QStringLiteral("1,2,3"));

    ProcessingOptions base;
    base.mode = ProcessingMode::EditContent;
    const std::optional<RememberedFolder> recalled = processing::RecallFolder(settings, folder, base);
    ASSERT_TRUE(recalled);
    EXPECT_EQ(recalled->options.mode, base.mode);
    EXPECT_TRUE(recalled->options.editFontBold);  // the base's
    EXPECT_EQ(recalled->options.currentPageText, QStringLiteral("第3"));
    // A measurement with a region missing is none: the frame is measured again.
    EXPECT_EQ(recalled->standardFrame, QStringLiteral("竣工图框.png"));
    EXPECT_FALSE(recalled->measured);
}

// A session restoring a folder: the options and the designation at once; the measurement when
// the standard frame's file is as it was, a new measurement (not shown) when it changed.
TEST_F(FolderSettingsTest, ASessionRestoresAndMeasuresAChangedStandardFrameAgain) {
    QTemporaryDir folder;
    fixtures::FramePage frame;
    ASSERT_TRUE(imaging::SaveImageFile(fixtures::DrawFramePage(frame),
                                       folder.filePath(QStringLiteral("竣工图框.png"))));
    ASSERT_TRUE(imaging::SaveImageFile(fixtures::DrawFramePage({}),
                                       folder.filePath(QStringLiteral("a.png"))));

    fixtures::RecordingView view;
    RememberedFolder remembered;
    {
        processing::Session first(folder.path(), view);
        first.StartUp();
        first.SetSelectedIndex(1);
        first.DesignateStandardFrame();
        ASSERT_TRUE(first.Standard().measured);
        first.Options().currentPageText = QStringLiteral("第5");
        remembered = first.Remembered();
    }
    EXPECT_EQ(remembered.standardFrame, QStringLiteral("竣工图框.png"));
    EXPECT_TRUE(remembered.measured);

    struct Case {
        bool changed;
        int passes;  // the first page's, and the measurement's when the file changed
        const char* note;
    };
    for (const Case c : {Case{false, 1, "已恢复上次在此目录中的设置，标准图框“竣工图框.png”"},
                         Case{true, 2, "已重新测量"}}) {
        SCOPED_TRACE(c.changed);
        if (c.changed) {
            // The same picture written again later: another time, so another file.
            QFile file(folder.filePath(QStringLiteral("竣工图框.png")));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                         QFileDevice::FileModificationTime));
        }
        fixtures::RecordingView restoredView;
        processing::Session session(folder.path(), restoredView);
        ProcessingOptions base;
        session.StartUp(remembered);
        EXPECT_EQ(session.Options().currentPageText, QStringLiteral("第5"));
        EXPECT_EQ(session.Standard().fileName, QStringLiteral("竣工图框.png"));
        EXPECT_TRUE(session.Standard().measured);
        EXPECT_EQ(session.Standard().regions, remembered.regions);
        EXPECT_TRUE(restoredView.swapFrameOptionsEnabled);
        EXPECT_EQ(restoredView.passes, c.passes);
        // Only the first page is shown, and its status line says what was restored.
        ASSERT_EQ(restoredView.reports.size(), 1u);
        EXPECT_EQ(restoredView.reports[0].file, QStringLiteral("a.png"));
        EXPECT_TRUE(restoredView.statusTexts.last().contains(QString::fromUtf8(c.note)))
            << restoredView.statusTexts.last().toStdString();
    }
}

}  // namespace
