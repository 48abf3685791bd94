// Setting the options by name, as the command line does.
#include "processing/OptionFields.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using processing::ProcessingOptions;

// Each row is applied to freshly made options, then its own predicate looks at the field it names;
// a change to another field would not show here.
TEST(OptionFields, EveryKindOfFieldBySpelling) {
    struct Case {
        const char* name;
        const char* value;
        std::function<bool(const ProcessingOptions&)> holds;
    };
    // Switches take on/off, true/false and 1/0, capitals or not; a mode goes by a short word or
    // its enumerator's name. A number may have a leading space, while a text keeps its spaces and
    // its own =.
    const Case cases[] = {
        {"autoSave", "on", [](auto& o) { return o.autoSave; }},
        {"autoSave", "TRUE", [](auto& o) { return o.autoSave; }},
        {"autoSave", "1", [](auto& o) { return o.autoSave; }},
        {"autoDetectClass", "off", [](auto& o) { return !o.autoDetectClass; }},
        {"editFontBold", "False", [](auto& o) { return !o.editFontBold; }},
        {"applyStandardFrame", "0", [](auto& o) { return !o.applyStandardFrame; }},
        {"mode", "pages",
         [](auto& o) { return o.mode == processing::ProcessingMode::PageNumbers; }},
        {"mode", "EditContent",
         [](auto& o) { return o.mode == processing::ProcessingMode::EditContent; }},
        {"pageOffset", " 7", [](auto& o) { return o.pageOffset == 7; }},
        {"currentPageText", "第1",
         [](auto& o) { return o.currentPageText == QStringLiteral("第1"); }},
        {"totalPagesText", "", [](auto& o) { return o.totalPagesText.isEmpty(); }},
        {"topLeftLineText", " a=b ",
         [](auto& o) { return o.topLeftLineText == QStringLiteral(" a=b "); }},
        {"cellEdits[1]", "2,8,2025-3-1",
         [](auto& o) { return o.cellEdits[1] == QStringLiteral("2,8,2025-3-1"); }},
        {"cellEdits[2]", "", [](auto& o) { return o.cellEdits[2].isEmpty(); }},
        {"drawingFrameRegions[0]", "1,9",
         [](auto& o) { return o.drawingFrameRegions[0] == QStringLiteral("图名区域行列号：1,9"); }},
        {"standardFrameRegions[2]", "编制区域行列号：2,3",
         [](auto& o) {
             // A region is kept as text with its label: given bare, as 1,9 above, it gains the
             // label; given with one, it is stored unchanged.
             return o.standardFrameRegions[2] == QStringLiteral("编制区域行列号：2,3");
         }},
    };
    for (const Case& c : cases) {
        ProcessingOptions options;
        QString error;
        EXPECT_TRUE(processing::SetOptionField(options, QString::fromUtf8(c.name),
                                               QString::fromUtf8(c.value), &error))
            << c.name << ": " << error.toStdString();
        EXPECT_TRUE(c.holds(options)) << c.name << "=" << c.value;
    }
}

TEST(OptionFields, BadNamesAndValuesLeaveTheOptionsAlone) {
    // Names must match in case (autosave fails) though values need not. List options need an index
    // in range, 0 to 2 for cellEdits, and plain ones take none; 19 has no comma to part row from
    // column, and 99999999999 exceeds a 32-bit int.
    const char* const bad[][2] = {
        {"autosave", "on"},
        {"autoSave", "yes"},
        {"autoSave", ""},
        {"mode", "fast"},
        {"pageOffset", "1.5"},
        {"cellEdits", "1,2,x"},
        {"cellEdits[3]", "1,2,x"},
        {"autoSave[0]", "on"},
        {"cellEdits[-1]", "1"},
        {"drawingFrameRegions[2]", "1,9"},
        {"drawingFrameRegions[0]", "19"},
        {"standardFrameRegions[0]", "99999999999,1"},
    };
    for (const auto& [name, value] : bad) {
        ProcessingOptions options;
        QString error;
        EXPECT_FALSE(processing::SetOptionField(options, QString::fromUtf8(name),
                                                QString::fromUtf8(value), &error))
            << name << "=" << value;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(options.autoSave);
        // Compared with a fresh object, so these checks survive a change of defaults; the autoSave
        // check above relies on its default being false.
        EXPECT_EQ(options.drawingFrameRegions[0], ProcessingOptions().drawingFrameRegions[0]);
        EXPECT_EQ(options.cellEdits, ProcessingOptions().cellEdits);
    }
}

// The options handed to another process come back field for field, texts with "=" and "%1" in
// them, empty texts and every mode included.
TEST(OptionFields, AssignmentsGiveTheOptionsBack) {
    ProcessingOptions changed;
    changed.mode = processing::ProcessingMode::PageNumbers;
    changed.autoSave = true;
    changed.deskewFrame = false;
    changed.topLeftLineText = QStringLiteral(" a=b %1 ");
    // The empty first entry must come back empty in its own place, without shifting the others.
    changed.cellEdits = {QString(), QStringLiteral("2,8,2025-3-1"), QStringLiteral("1,1")};
    changed.drawingFrameRegions[1] = QStringLiteral("图号区域行列号：2,7");
    changed.pageOffset = -3;
    changed.totalPagesText = QStringLiteral("共10页");
    for (const ProcessingOptions& given : {ProcessingOptions(), changed}) {
        ProcessingOptions back;
        // Starts from the opposite value so that a missing autoSave assignment cannot pass by
        // luck; the mode below likewise differs from the PageNumbers of the changed set.
        back.autoSave = !given.autoSave;
        back.mode = processing::ProcessingMode::EditContent;
        for (const QString& assignment : processing::OptionAssignments(given)) {
            // Splits at the first =, since a value may hold more: for topLeftLineText the = inside
            // " a=b %1 " has to stay in the value.
            const qsizetype equals = assignment.indexOf(u'=');
            // indexOf gives -1 when there is no = and 0 when the name is empty; both stop the test
            // here.
            ASSERT_GT(equals, 0) << assignment.toStdString();
            QString error;
            EXPECT_TRUE(processing::SetOptionField(back, assignment.left(equals),
                                                   assignment.mid(equals + 1), &error))
                << assignment.toStdString() << ": " << error.toStdString();
        }
        // An option left out of OptionAssignments would be missing from both lists and go
        // unnoticed, so some fields are also compared directly.
        EXPECT_EQ(processing::OptionAssignments(back), processing::OptionAssignments(given));
        EXPECT_EQ(back.mode, given.mode);
        EXPECT_EQ(back.topLeftLineText, given.topLeftLineText);
        EXPECT_EQ(back.cellEdits, given.cellEdits);
        EXPECT_EQ(back.pageOffset, given.pageOffset);
    }
}

}  // namespace
