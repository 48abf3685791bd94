// The table of morvane-cli's commands. Each command lives in a file of its own (XCommand.cpp) and
// is entered here with its arguments, options and help texts.
#include "cli/CommandLine.h"
#include "cli/Commands.h"

#include "processing/OptionFields.h"

namespace cli {

namespace {

HelpList ProcessingFields() {
    HelpList list{QStringLiteral("fields (--set FIELD=VALUE)"), {}};
    for (const processing::OptionFieldHelp& field : processing::OptionFieldsHelp())
        list.entries.emplace_back(field.name, field.description);
    return list;
}

}  // namespace

const std::vector<CommandSpec>& CommandTable() {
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
           QStringLiteral("an existing folder (default the PDF's folder)")}},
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
             "the mode. Each pass prints its status line (and the analysis time in the "
             "frame-swap mode), in the order of the list; the batch ends with its message and "
             "the total."),
         {{QStringLiteral("mode"), QStringLiteral("MODE"),
           QStringLiteral("swap (换图框, the default), edit (改内容) or pages (改页号)")},
          {QStringLiteral("standard-frame"), QStringLiteral("NAME"),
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
          {QStringLiteral("verify"),
           {},
           QStringLiteral("read the drawing number back from each written frame-class result "
                          "and warn (not skip) when it does not begin with J as asked, or reads "
                          "otherwise than the source's")},
          {QStringLiteral("report"), QStringLiteral("FILE"),
           QStringLiteral("write one JSON object per pass and line into FILE: file, outcome "
                          "(done, skipped, measured), reason, output, class, uprightTurn (degrees "
                          "the page was turned to stand upright), lean, seconds")}},
         1,
         1,
         false,
         RunProcess,
         ProcessingFields},
        {QStringLiteral("analyze"),
         QStringLiteral("FILE..."),
         QStringLiteral("class, corners, lean and table cells of each page"),
         QStringLiteral(
             "Prints what the analysis finds on each page: its class, the corners of its frame "
             "or table, the lean of the top edge and, on a frame-class page, the cells of the "
             "table under the frame (left, top, right, bottom; negative: merged)."),
         {{QStringLiteral("json"),
           {},
           QStringLiteral("one JSON object per file and line instead of the summary")},
          {QStringLiteral("deskew"),
           {},
           QStringLiteral("straighten a frame- or table-class page leaning 0.1 to under 5 "
                          "degrees first, as a pass does, and report the straightened page")},
          {QStringLiteral("exact"),
           {},
           QStringLiteral("the exact analysis (corner and grid walks only) instead of the robust "
                          "one, which keeps the exact result where the page's lines confirm it")},
          {QStringLiteral("read"),
           {},
           QStringLiteral("read each page's drawing number and title (the drawing's own cells, "
                          "else the standard frame's) and print them with their confidence")}},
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
             "order, into one PDF, a page per image, with a bookmark per page named after its "
             "file. The pixels go into the PDF without loss: a PNG's compressed rows and a "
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
             "图号, 图名, 图幅 and 文件 (UTF-8; rows read with low confidence are marked "
             "请核对 so that they are checked first) and the catalogue as table pages NAME.png, "
             "NAME-2.png, ...; pages past the last one that an earlier, longer catalogue of the "
             "same name left are deleted. Prints a line per drawing and the files written."),
         {{QStringLiteral("out"), QStringLiteral("NAME"),
           QStringLiteral("the catalogue's files, without ending (default: DIR/图纸目录)")}},
         1,
         1,
         false,
         RunCatalogue},
    };
    return table;
}

}  // namespace cli
