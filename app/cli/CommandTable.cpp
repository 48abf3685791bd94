// The table of morvane-cli's commands. Each command lives in a file of its own (XCommand.cpp) and
// is entered here with its arguments, options and help texts.
#include "cli/CommandLine.h"
#include "cli/Commands.h"

#include "cli/OptionFlags.h"
#include "processing/OptionTable.h"

namespace cli {

namespace {

// Each option with its entries, what it sets and its default.
HelpList ProcessingFields() {
    // The title carries the syntax of --set because the names below are what its FIELD part takes.
    // The entry list starts empty and is filled row by row. Both process and asbuilt, the two
    // commands with a --set option, enter this function as their moreHelp, so the wording here has
    // to suit both. The analyze entry takes aliases but has no --set, and so leaves moreHelp null.
    HelpList list{QStringLiteral("fields (--set FIELD=VALUE)"), {}};
    // A default-constructed object is the source of the defaults shown, so changing an initial
    // value in ProcessingOptions changes the help with it and no number has to be repeated here.
    // The list knows nothing of the command it is printed for: where a command's own description
    // says that it switches a field on, as asbuilt's does for autoSave and applyStandardFrame,
    // this list still gives the plain default.
    const processing::ProcessingOptions defaults;
    // The rows follow the order of the processing table, and a row added there shows up in the
    // help without a change here. The namespace must be spelled out: inside cli, a bare OptionSpec
    // is the command-line option with name, valueName and description, a different struct from the
    // table row with name, entries and help that is read here.
    for (const processing::OptionSpec& option : processing::OptionTable()) {
        // The name is converted as Latin-1, one character per byte, which is right for plain ASCII
        // field names; a name with multi-byte UTF-8 characters would come out garbled. The help
        // text below goes through fromUtf8 instead and may hold any character. The string is not
        // const because a field with several entries gets its index range appended.
        QString name = QLatin1String(option.name);
        // Declared inside the loop so that each option starts with no values; kept outside, it
        // would carry the defaults of earlier options into the later rows.
        QStringList values;
        // One text is collected per entry, in index order, so the position of a value in the
        // joined default is the index to use with --set. A field with a single entry goes through
        // once, with entry 0. With a count of zero the loop does not run, the list stays empty and
        // the row ends up with the word "empty" as its default.
        for (int entry = 0; entry < option.entries; ++entry)
            values << processing::OptionText(defaults, option, entry);
        // The range shows the indexes that can be named, counted from zero as in
        // drawingFrameRegions[0]=1,9, so the last one is the count less one: a field with 3
        // entries reads NAME[0..2]. A field with one entry keeps its bare name, because a suffix
        // [0..0] would suggest an index where none is needed.
        if (option.entries > 1) name += QStringLiteral("[0..%1]").arg(option.entries - 1);
        // The separator is a spaced slash rather than a comma because a region entry is itself
        // given as a row and a column with a comma between them, and joined commas would hide
        // where one entry ends. Three texts a, b and c become "a / b / c", and a single text stays
        // as it is. Two empty texts still give " / ", so the check for an empty string below is
        // met only by one empty text or by no entries at all.
        const QString shown = values.join(QStringLiteral(" / "));
        // Both texts go into one arg() call, which fills %1 and %2 in a single pass. Two chained
        // calls would search the help text already put in, so that a "%2" inside it would be
        // replaced by the default. An empty default is spelled as a word, since "(default: )"
        // would look cut off. With the values 1 and 2 the row ends in "(default: 1 / 2)". The name
        // is copied into the pair at this point, so its index suffix has to be appended before.
        list.entries.emplace_back(
            name, QStringLiteral("%1 (default: %2)")
                      .arg(QString::fromUtf8(option.help),
                           shown.isEmpty() ? QStringLiteral("empty") : shown));
    }
    // The list is built anew on every call and handed over by value, so the caller owns it and
    // nothing is cached. The command table stores this function's address, not its result:
    // building the table does not walk the processing options, and the work is done when moreHelp
    // is called. Entries that give no moreHelp hold a null pointer there, so a caller has to test
    // it first.
    return list;
}

// A command's options: its own, then the processing options it takes under other names.
std::vector<OptionSpec> WithAliases(std::vector<OptionSpec> own, const char* command) {
    // The command string selects the aliases and is written a second time beside the entry's name
    // ("process", "asbuilt", "analyze"), so renaming a command means changing both. The elements
    // are moved from, which is why the reference is not const; this relies on OptionAliasFlags
    // handing out a list the loop may empty, not one shared between calls. Names are not compared
    // with those in own, so an alias must not repeat the name of an option the command already
    // has.
    for (OptionSpec& flag : OptionAliasFlags(command))
        own.push_back(std::move(flag));
    // The command's own options come first and the aliases after them, in the order they were
    // delivered; with no aliases the list comes back as it was passed in. A parameter taken by
    // value is moved out on return, so a std::move here would gain nothing.
    return own;
}

}  // namespace

// Entries are filled by position, in the order of CommandSpec's fields, and the two argument
// counts are neighbouring ints, so swapping them still compiles. 2, 2 asks for exactly two
// arguments (convert); 1, -1 asks for at least one (analyze, report-merge), so -1 must be tested
// for before it is used as an upper limit. Only rotate sets optionsBeforeArguments, so that an
// ANGLE such as -1.5 is read as an argument. An option whose valueName is {} is a switch.
const std::vector<CommandSpec>& CommandTable() {
    // A local static is built once, on the first call, and that is thread-safe. It also puts off
    // the OptionAliasFlags calls until then, so they do not depend on the order in which the
    // globals of different source files are set up. Nothing called during the building may call
    // CommandTable() itself, since re-entering the initialisation is undefined. Within the texts,
    // adjacent literals are joined with nothing between them: a piece needs its trailing space, or
    // a \n where a new paragraph begins.
    static const std::vector<CommandSpec> table = {
        {QStringLiteral("convert"),
         QStringLiteral("IN OUT"),
         QStringLiteral("read an image and write it in the format of OUT's ending"),
         QStringLiteral(
             "Reads the image IN and writes it as OUT, in the format OUT's ending names: .png, "
             ".jpg or jpeg, .bmp, .gif or .tif, in any letter case; any other ending writes "
             "nothing."),
         {},
         2,
         2,
         false,
         RunConvert},
        {QStringLiteral("rotate"),
         QStringLiteral("IN ANGLE OUT"),
         QStringLiteral("turn a page by ANGLE degrees (clockwise) and write it"),
         QStringLiteral("Turns the page IN by ANGLE degrees (positive: clockwise, as the "
                        "straightening does) on white paper and writes it as OUT."),
         {},
         3,
         3,
         true,
         RunRotate},
        {QStringLiteral("export-pdf"),
         QStringLiteral("FILE.pdf"),
         QStringLiteral("write PDF pages as images, as the PDF export window does"),
         QStringLiteral(
             "Writes pages of FILE.pdf as images DIR/<name>_页面_007.<type> with the export "
             "window's renderer, zoom, names and types, and prints each file written.\n"
             "Zoom 100 is 2.778 pixels per point (about 200 dpi); a page too large at the zoom "
             "is written at the largest zoom the program can open."),
         {{QStringLiteral("zoom"), QStringLiteral("Z"),
           QStringLiteral("zoom in percent, 25 to 600 (default 100)")},
          {QStringLiteral("from"), QStringLiteral("N"), QStringLiteral("first page (default 1)")},
          {QStringLiteral("to"), QStringLiteral("M"),
           QStringLiteral("last page (default the last)")},
          {QStringLiteral("type"), QStringLiteral("T"),
           QStringLiteral("PNG, JPG, JPEG, BMP, GIF or TIF (default PNG)")},
          {QStringLiteral("out"), QStringLiteral("DIR"),
           QStringLiteral("an existing folder (default the PDF's folder)")},
          {QStringLiteral("jobs"), QStringLiteral("N"),
           QStringLiteral("render the pages in N processes at once (default: the number of "
                          "processors); the files are the same as with one")},
          {QStringLiteral("password"), QStringLiteral("P"),
           QStringLiteral("the password that opens FILE.pdf (a file that only restricts "
                          "printing or copying opens without one)")},
          {QStringLiteral("without-annotations"), {},
           QStringLiteral("leave the annotations (markups, comments, stamps) out of the images; "
                          "by default they are drawn as a viewer shows them")}},
         1,
         1,
         false,
         RunExportPdf},
        {QStringLiteral("process"),
         QStringLiteral("DIR"),
         QStringLiteral("run the batch over the drawings of DIR, as the window's 自动执行 does"),
         QStringLiteral(
             "Runs the batch over the drawings of DIR (PNG, JPG and BMP files), from --from "
             "(default: the first) to the last, in the chosen mode, and writes the results into "
             "DIR/OK when autoSave is on. The sources are never changed.\n"
             "Every argument is checked before anything runs. A standard frame named with "
             "--standard-frame is designated and measured first, by a frame-swap pass, whatever "
             "the mode, and switches applyStandardFrame on unless --set names it; it is a "
             "template, never a page: no mode numbers, edits, writes or counts it. Each pass prints its status line (and the analysis time in the "
             "frame-swap mode), in the order of the list; the batch ends with its message and "
             "the total.\n"
             "--shard K/N runs the K-th of N parts of those pages, so that N runs, on one machine "
             "or several sharing DIR, together do every page once, with the results one run "
             "gives: the page at list position p (from 1) belongs to part (p - 1) mod N + 1. Each "
             "part measures the standard frame itself; parts write into the same DIR/OK, each "
             "result to a temporary file renamed into place. report-merge joins their reports.\n"
             "Each result a pass finished is recorded in DIR/OK/.morvane. --resume skips a page "
             "(\"已完成\", already done) when its result was recorded by a finished pass with the "
             "same options, standard frame and program version, is still the file that pass "
             "wrote, and is newer than the page and the standard frame; every other page runs "
             "again. A page found done gets in the report the line its finishing pass wrote (kept "
             "with its record). A batch killed at any point (kill -9, a power cut) leaves no "
             "half-written result, and --resume finishes it with the results and, with "
             "report-merge, the report an uninterrupted run gives."),
         WithAliases(
         {{QStringLiteral("standard-frame"), QStringLiteral("NAME"),
           QStringLiteral("designate NAME (its name holds 竣工图框 or 标准图框) as the standard "
                          "frame and measure it before the batch")},
          {QStringLiteral("from"), QStringLiteral("NAME"),
           QStringLiteral("the drawing the batch starts at")},
          {QStringLiteral("set"), QStringLiteral("FIELD=VALUE"),
           QStringLiteral("set a processing option (repeatable); booleans take true/false, "
                          "on/off or 1/0, region entries a row and column "
                          "(drawingFrameRegions[0]=1,9)")},
          {QStringLiteral("jobs"), QStringLiteral("N"),
           QStringLiteral("run the pages on N workers at once (default: the number of "
                          "processors); the results are the same as with one")},
          {QStringLiteral("shard"), QStringLiteral("K/N"),
           QStringLiteral("run only the K-th of N parts of the pages (1 <= K <= N), cut by list "
                          "position")},
          {QStringLiteral("resume"),
           {},
           QStringLiteral("skip the pages whose result a finished pass with these options left "
                          "in DIR/OK (\"已完成\"), reporting them as that pass did")},
          {QStringLiteral("verify"),
           {},
           QStringLiteral("read the drawing number back from each written frame-class result "
                          "and warn (not skip) when it does not begin with J as asked, reads "
                          "otherwise than the source's, or is another result's too")},
          {QStringLiteral("report"), QStringLiteral("FILE"),
           QStringLiteral("write one JSON object per pass and line into FILE as the passes "
                          "finish: file, position (in the whole drawing list, from 1), outcome "
                          "(done, skipped, measured), reason, output, class, uprightTurn "
                          "(degrees the page was turned to stand upright), lean, seconds, seal "
                          "(in the seal mode: x, y, width, height in pixels, the same in "
                          "millimetres as xMm, yMm, widthMm, heightMm, and the dpi), and "
                          "warnings when there are any; with --resume the lines are added to "
                          "FILE's")}},
                     "process"),
         1,
         1,
         false,
         RunProcess,
         ProcessingFields},
        {QStringLiteral("asbuilt"),
         QStringLiteral("SET.pdf"),
         QStringLiteral("turn a PDF drawing set into its as-built PDF, its drawings kept as vectors"),
         QStringLiteral(
             "Runs the batch of process on the pages of the PDF drawing set SET.pdf, in the "
             "chosen mode and with the same options, outcomes and reasons, and writes one "
             "as-built PDF in the set's page order. Each page is analysed on a rendering at "
             "--zoom (pixel options mean there what they mean on pages exported at that zoom); "
             "the result is built from the set's own content: a frame-class page becomes the "
             "standard frame's paper with the frame on it and the page's drawing area, title and "
             "number placed into the frame's regions as vectors, turned and scaled as the image "
             "pass places them; edits, page numbers and the table-class edits are white-outs and "
             "text in an embedded font, and the seal (--mode seal) red rules and text in the "
             "free space the rendering shows near the title block. Text stays text, and only what shows is kept: text a "
             "clip or a white-out hides leaves the result. A skipped page goes in unchanged, in "
             "its place, its bookmark naming the reason; the others' bookmarks read \"number "
             "title\", read from the page's own text where it has some (exact), else from a "
             "close rendering of the cells; a reading that is no drawing number or no title is "
             "marked (\"请核对\") and not exact. The set's layers (with their default "
             "visibility), page labels and annotations stay; an annotation moves with the part of "
             "the drawing it lies on, and one over the removed title block is left out and named. "
             "The set's own outline is kept beside the bookmarks, under \"原书签\". A drawing "
             "keeps its size on paper whatever --zoom is; one too large for the frame's drawing "
             "area is made smaller, and its line and bookmark say so (\"按 50% 缩放\"). Numbers "
             "that more than one page was given are named in the closing lines.\n"
             "autoSave and applyStandardFrame are on. Every argument is checked before anything "
             "runs; a damaged or oversized set, or one whose password is not given or wrong, is "
             "refused before anything is written, and the result is written to a temporary file "
             "and renamed into place. The set is never changed. Prints a line per page, a summary "
             "line (pages converted and kept as they were) and the PDF written; when no page was "
             "converted nothing is written and the exit status is 1."),
         WithAliases(
         {{QStringLiteral("out"), QStringLiteral("FILE.pdf"),
           QStringLiteral("the PDF to write (default: OK/<name>.pdf beside the set)")},
          {QStringLiteral("standard-frame"), QStringLiteral("FRAME"),
           QStringLiteral("the standard frame: an image (placed as one image on its paper, "
                          "stored once) or a PDF (its first page, kept as vectors); measured "
                          "first, as a frame-swap pass over it does")},
          {QStringLiteral("set"), QStringLiteral("FIELD=VALUE"),
           QStringLiteral("set a processing option (repeatable), as for process")},
          {QStringLiteral("zoom"), QStringLiteral("Z"),
           QStringLiteral("the zoom the pages are analysed at, 25 to 600 (default 75: about "
                          "150 dpi; 100 is the export's default), which options in pixels refer "
                          "to")},
          {QStringLiteral("jobs"), QStringLiteral("N"),
           QStringLiteral("analyse the pages in N processes at once (default: the number of "
                          "processors); the result is the same as with one")},
          {QStringLiteral("report"), QStringLiteral("FILE"),
           QStringLiteral("write one JSON object per page and line into FILE: file, page, "
                          "outcome, reason, output, class, lean, seconds, number and title "
                          "(text, exact, confidence), numberNeedsCheck and titleNeedsCheck "
                          "(the readings a clerk must look at), drawingScale (composed pages: the "
                          "drawing on paper against the set's), warnings, annotationsLeftOut, "
                          "sameNumberAs (the other pages given the same number), and seal as "
                          "for process")},
          {QStringLiteral("pdfa"), {}, QStringLiteral("write PDF/A-2b parts for archives")},
          {QStringLiteral("password"), QStringLiteral("P"),
           QStringLiteral("the password that opens SET.pdf (a set that only restricts printing "
                          "or copying opens without one); the result is written without it")},
          {QStringLiteral("verify"),
           {},
           QStringLiteral("read the drawing number back from each composed page of the written "
                          "PDF and warn (not skip) when it does not begin with J, reads otherwise "
                          "than the number given, or is another page's too")}},
                     "asbuilt"),
         1,
         1,
         false,
         RunAsBuilt,
         ProcessingFields},
        {QStringLiteral("report-merge"),
         QStringLiteral("REPORT..."),
         QStringLiteral("join the reports of the parts of a batch (--shard) into one"),
         QStringLiteral(
             "Prints the lines of the reports that process --report wrote, from any number of "
             "runs in any order, as one report in the order of the drawing list (by each line's "
             "position): the report one run over the whole list would have written. Lines are "
             "passed on as they are; \"seconds\" is each pass's own time on the machine that ran "
             "it, which differs from run to run, also between two runs on one machine.\n"
             "A page in several reports (a part run again with --resume) keeps the line of the "
             "run that did it rather than one that skipped it as already done (as earlier "
             "versions reported such pages); otherwise the report named last wins. Reports "
             "that name different pages at one position (of different folders or lists) are "
             "refused. Positions missing between the first and "
             "the last are named on standard error, and the exit status is 1; a line cut short (by a "
             "run killed while writing it) is left out with a warning."),
         {},
         1,
         -1,
         false,
         RunReportMerge},
        {QStringLiteral("analyze"),
         QStringLiteral("FILE..."),
         QStringLiteral("class, corners, lean and table cells of each page"),
         QStringLiteral(
             "Prints what the analysis finds on each page: its class, the corners of its frame "
             "or table, the lean of the top edge and, on a frame-class page, the cells of the "
             "title block under the frame (each cell's inside as left, top, right, bottom; a "
             "cell merged downwards spans rows). --json prints the cells of the grid as ever "
             "(negative: merged) and the page layout beside them."),
         WithAliases(
             {{QStringLiteral("json"),
               {},
               QStringLiteral("one JSON object per file and line instead of the summary")},
              {QStringLiteral("deskew"),
               {},
               QStringLiteral("straighten a frame- or table-class page leaning 0.1 to under 5 "
                              "degrees first, as a pass does, and report the straightened page")},
              {QStringLiteral("read"),
               {},
               QStringLiteral("read each page's drawing number and title (the drawing's own "
                              "cells, else the standard frame's) and print them with their "
                              "confidence and whether they need a check (JSON: numberNeedsCheck, "
                              "titleNeedsCheck)")}},
             "analyze"),
         1,
         -1,
         false,
         RunAnalyze},
        {QStringLiteral("make-samples"),
         QStringLiteral("DIR"),
         QStringLiteral("write a folder of sample drawings to try the program on"),
         QStringLiteral(
             "Writes a folder of sample drawings: frame-class and table-class pages (two of "
             "them slightly turned), the standard frame 竣工图框.png and a PDF of drawing "
             "sheets, the same every time. DIR is created when needed; files of the same names "
             "in it are replaced. Prints the files written."),
         {},
         1,
         1,
         false,
         RunMakeSamples},
        {QStringLiteral("pack"),
         QStringLiteral("DIR"),
         QStringLiteral("bind the page images of DIR into one PDF"),
         QStringLiteral(
             "Binds every page image of DIR (PNG, JPG, BMP, GIF, TIFF), in the drawing list's "
             "order (a catalogue's pages 图纸目录.png, 图纸目录-2.png ... first), into one PDF, a "
             "page per image, with a bookmark per page. The pixels go into the PDF without loss: a PNG's compressed rows and a "
             "JPEG's bytes as they are. The paper is the ISO A size (A0 to A4, either way, and "
             "the lengthened sizes) that the pixels fit at 100, 150, 200 or 300 dpi, else the "
             "PNG's own resolution, else --dpi.\n"
             "A page that cannot be read is skipped with a warning and the rest are bound; the "
             "PDF is written to a temporary file and renamed into place. Prints the PDF written."),
         {{QStringLiteral("out"), QStringLiteral("FILE.pdf"),
           QStringLiteral("the PDF to write (default: DIR/<folder name>.pdf)")},
          {QStringLiteral("dpi"), QStringLiteral("D"),
           QStringLiteral("the resolution of pages of no standard size and no resolution of "
                          "their own (default 200)")},
          {QStringLiteral("pdfa"), {}, QStringLiteral("write PDF/A-2b for archives")},
          {QStringLiteral("title"), QStringLiteral("TEXT"),
           QStringLiteral("the document's title (default: the folder's name)")},
          {QStringLiteral("file-bookmarks"),
           {},
           QStringLiteral("name each bookmark after its file without reading the page (faster); "
                          "by default a bookmark reads \"number title\" where the page's "
                          "drawing number and title can be read")}},
         1,
         1,
         false,
         RunPack},
        {QStringLiteral("catalogue"),
         QStringLiteral("DIR"),
         QStringLiteral("read the result pages of DIR and write the as-built catalogue"),
         QStringLiteral(
             "Reads the drawing number and title of every result page of DIR (in the drawing "
             "list's order) and writes the as-built catalogue (图纸目录): NAME.csv with 序号, "
             "图号, 图名, 图幅, 文件, 核对 and 说明 (UTF-8; rows whose reading could be wrong, "
             "numbers that repeat among them, are marked 请核对 with the reason, so that they are "
             "checked first; the sheet is the source page's, in the folder above OK, when there "
             "is one) and the catalogue as table pages NAME.png, "
             "NAME-2.png, ...; pages past the last one that an earlier, longer catalogue of the "
             "same name left are deleted. Prints a line per drawing and the files written."),
         {{QStringLiteral("out"), QStringLiteral("NAME"),
           QStringLiteral("the catalogue's files, without ending (default: DIR/图纸目录)")}},
         1,
         1,
         false,
         RunCatalogue},
    };
    // The reference and the addresses of the entries stay good while the program runs, because the
    // vector is static and const and so does not reallocate. Invocation depends on this: it keeps
    // a reference to its CommandSpec, not a copy. Callers should bind the result to a const
    // reference too; a plain auto would copy every text, and an Invocation made from an entry of
    // such a copy must not outlive it.
    return table;
}

}  // namespace cli
