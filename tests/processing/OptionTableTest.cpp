// The option table: setting the options by name, as the command line and saved settings do, and
// reading the cells of region entries and cell edits where they enter.
#include "processing/OptionTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using processing::ProcessingOptions;

// Regions and edits are parsed into cells when set, so the predicates compare structures and not
// spelling.
TEST(OptionTable, EveryKindOfFieldBySpelling) {
    struct Case {
        const char* name;
        const char* value;
        std::function<bool(const ProcessingOptions&)> holds;
    };
    // The index picks the region's field: [0] is the title and [1] the number for the drawing
    // frame, while in the standard frame [1] is compiledBy and [2] the number. The label before
    // the colon may be left out, and a full-width comma parts row and column too.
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
         [](auto& o) {
             // The first two numbers name the cell and what follows the second comma is the text.
             // Without that comma, as in 3,4 below, the cell is set and its text is nullopt; an
             // empty value leaves no edit.
             return o.cellEdits[1] ==
                    processing::CellEdit{{2, 8}, QStringLiteral("2025-3-1")};
         }},
        {"cellEdits[0]", " 3,4 ",
         [](auto& o) { return o.cellEdits[0] == processing::CellEdit{{3, 4}, std::nullopt}; }},
        {"cellEdits[2]", "", [](auto& o) { return !o.cellEdits[2]; }},
        {"drawingFrameRegions[0]", "1,9",
         [](auto& o) { return o.drawingFrameRegions.title == processing::CellRef{1, 9}; }},
        {"drawingFrameRegions[1]", "图号区域行列号：2，12",
         [](auto& o) { return o.drawingFrameRegions.number == processing::CellRef{2, 12}; }},
        {"standardFrameRegions[2]", "编制区域行列号：2,3",
         [](auto& o) { return o.standardFrameRegions.number == processing::CellRef{2, 3}; }},
        {"standardFrameRegions[1]", "1,7",
         [](auto& o) { return o.standardFrameRegions.compiledBy == processing::CellRef{1, 7}; }},
    };
    for (const Case& c : cases) {
        ProcessingOptions options;
        QString error;
        EXPECT_TRUE(processing::SetOption(options, QString::fromUtf8(c.name),
                                               QString::fromUtf8(c.value), &error))
            << c.name << ": " << error.toStdString();
        EXPECT_TRUE(c.holds(options)) << c.name << "=" << c.value;
    }
}

TEST(OptionTable, BadNamesAndValuesLeaveTheOptionsAlone) {
    // cellEdits is refused without an index, with 3 and with -1, as is an index on autoSave. [2]
    // is refused for drawingFrameRegions although standardFrameRegions[2] exists.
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
        EXPECT_FALSE(processing::SetOption(options, QString::fromUtf8(name),
                                                QString::fromUtf8(value), &error))
            << name << "=" << value;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(options.autoSave);
        // Whole structures are compared, so an entry stored only in part, such as a row written
        // before its column failed, would show.
        EXPECT_EQ(options.drawingFrameRegions, ProcessingOptions().drawingFrameRegions);
        EXPECT_EQ(options.standardFrameRegions, ProcessingOptions().standardFrameRegions);
        EXPECT_EQ(options.cellEdits, ProcessingOptions().cellEdits);
    }
}

TEST(OptionTable, EveryOptionReadsBackWhatItWrites) {
    // Saved settings and the help's defaults write each option as text: reading that text back
    // must give the same options, for the defaults and for values set by name.
    ProcessingOptions changed;
    // The first element names std::pair and so fixes the type for the bare braces after it. The
    // values include awkward ones: an empty edit, a negative offset, and a text whose comma must
    // not be taken for a separator.
    for (const auto& [name, value] :
         {std::pair{"mode", "pages"}, {"autoSave", "on"}, {"cellEdits[0]", "2,3"},
          {"cellEdits[1]", ""}, {"drawingFrameRegions[1]", "2,12"}, {"pageOffset", "-3"},
          {"topLeftLineText", "某某,工程"}}) {
        // An assertion, since the second round below would prove little with changed only partly
        // filled.
        ASSERT_TRUE(processing::SetOption(changed, QString::fromUtf8(name),
                                          QString::fromUtf8(value)));
    }
    for (const ProcessingOptions& options : {ProcessingOptions(), changed}) {
        ProcessingOptions read;
        // Differs from the PageNumbers of changed, so a mode that is not written and read back
        // shows up in that round.
        read.mode = processing::ProcessingMode::EditContent;
        read.autoDetectClass = false;
        // Walks the table itself, so an option added there is written and read here without a
        // change to the loop; its value is compared only once a line for it joins the checks
        // below.
        for (const processing::OptionSpec& spec : processing::OptionTable()) {
            // An option of several entries is written one entry at a time, under the name
            // EntryName gives it.
            for (int entry = 0; entry < spec.entries; ++entry) {
                const QString text = processing::OptionText(options, spec, entry);
                EXPECT_TRUE(processing::SetOption(read, spec.EntryName(entry), text))
                    << spec.EntryName(entry).toStdString() << "=" << text.toStdString();
            }
        }
        EXPECT_EQ(read.mode, options.mode);
        EXPECT_EQ(read.autoDetectClass, options.autoDetectClass);
        EXPECT_EQ(read.autoSave, options.autoSave);
        EXPECT_EQ(read.cellEdits, options.cellEdits);
        EXPECT_EQ(read.drawingFrameRegions, options.drawingFrameRegions);
        EXPECT_EQ(read.standardFrameRegions, options.standardFrameRegions);
        EXPECT_EQ(read.pageOffset, options.pageOffset);
        EXPECT_EQ(read.topLeftLineText, options.topLeftLineText);
        // The same, handed to another process as assignments.
        ProcessingOptions handed;
        // handed starts from the defaults, so a change that SetOption fails to store keeps its
        // default and makes the lists differ in the second round.
        for (const QString& assignment : processing::OptionAssignments(options)) {
            // The first = ends the name; later ones belong to the value.
            const qsizetype equals = assignment.indexOf(u'=');
            ASSERT_GT(equals, 0);
            EXPECT_TRUE(processing::SetOption(handed, assignment.left(equals),
                                              assignment.mid(equals + 1)))
                << assignment.toStdString();
        }
        EXPECT_EQ(processing::OptionAssignments(handed), processing::OptionAssignments(options));
    }
}

TEST(OptionTable, RegionEntriesAreReadAsTheirCell) {
    struct Case {
        QString entry;
        std::optional<processing::CellRef> expected;
    };
    // Parts are read as numbers and rounded, halves to the even side: 2.5 gives 2 and 3.5 gives 4,
    // and parts after the second are ignored. Letters count as 0, so a,b is the cell {0, 0}, while
    // a missing comma or a number beyond a 32-bit int, such as 4e10, gives no cell at all.
    const Case cases[] = {
        {QStringLiteral("图名区域行列号：1,4"), processing::CellRef{1, 4}},
        {QStringLiteral("图号区域行列号：2，10"), processing::CellRef{2, 10}},
        {QStringLiteral("图名区域行列号： 2.5 , 3.5,9"), processing::CellRef{2, 4}},
        {QStringLiteral("图名区域行列号：a,b"), processing::CellRef{0, 0}},
        {QStringLiteral("1,2,3,4,5,6,7,8,9"), processing::CellRef{1, 2}},
        {QStringLiteral("图名区域行列号：12"), std::nullopt},
        {QStringLiteral("图名区域行列号：1,4e10"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        // Comparing the optionals keeps two outcomes apart: nullopt for an entry that is refused,
        // and {0, 0} for one that is read as zeros.
        EXPECT_EQ(processing::ReadRegionEntry(c.entry), c.expected);
    }
}

}  // namespace
