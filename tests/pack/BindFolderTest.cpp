// Binding whole folders: which files become pages and in what order, the paper that reaches the
// PDF, bookmarks and names in any script, damaged pages skipped and named, and the cases where
// nothing may be written.
#include "PackFixtures.h"

#include "imaging/ImageFile.h"
#include "pack/BindFolder.h"
#include "pack/PdfBook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

using packtest::PngKind;

constexpr QSize kSmall(40, 30);

// Gives the path back on success and an empty string on failure, so callers assert that the result
// is not empty. Colour type 0 is PNG's plain greyscale. With no `dpi` the picture carries no
// resolution of its own, which the paper cases below depend on.
QString WriteGreyPng(const QDir& dir, const QString& name, QSize size = kSmall,
                     std::optional<double> dpi = std::nullopt) {
    PngKind kind;
    kind.colourType = 0;
    kind.dotsPerInch = dpi;
    const QString path = dir.filePath(name);
    return packtest::WriteTestPng(path, packtest::GreyPicture(size), kind) ? path : QString();
}

// A file that cannot be opened reads as empty, the same as a file with no bytes.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. An empty array counts as written, which the empty.bmp case needs.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Hidden entries and folders are listed too, so a temporary file left behind would show. Sorting
// by name lets a listing from before a call be compared with one from after it. Subfolders are
// named but not entered.
QStringList FolderListing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// With `output` left empty, BindFolder picks the path itself: a PDF named after the folder, inside
// that folder.
pack::BindRequest RequestFor(const QString& folder, const QString& output = {}) {
    pack::BindRequest request;
    request.folder = folder;
    request.output = output;
    return request;
}

// Offset of the first IDAT chunk's data in a PNG file.
qsizetype FirstIdatData(const QByteArray& png) {
    // The data starts right after the four letters of the chunk type, hence the 4. Without such a
    // chunk the result is -1, and the callers below index with it unchecked, so they need a PNG
    // that has one.
    const qsizetype type = png.indexOf("IDAT");
    return type < 0 ? -1 : type + 4;
}

// Makes a chunk's checksum right again after its data was edited, so that a reader gets past the
// checksum and meets the damage itself. `dataOffset` must be the first data byte of a chunk:
// length, type and checksum are all found from there.
void FixChunkCrc(QByteArray& png, qsizetype dataOffset) {
    const qsizetype typeOffset = dataOffset - 4;
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.constData());
    // The length is stored before the type, high byte first, and counts the data alone.
    const quint32 length = (quint32(bytes[typeOffset - 4]) << 24) |
                           (quint32(bytes[typeOffset - 3]) << 16) |
                           (quint32(bytes[typeOffset - 2]) << 8) | bytes[typeOffset - 1];
    // A PNG checksum covers the type and the data but not the length field: for the 13 data bytes
    // of IHDR, 17 bytes starting at its type.
    const uLong crc = crc32(0, bytes + typeOffset, length + 4);
    const qsizetype crcOffset = dataOffset + length;
    // Stored high byte first: the shifts are 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i)
        png[crcOffset + i] = static_cast<char>(crc >> (24 - 8 * i));
}

// Names compare character by character, so 10 comes before 9, and capitals come before small
// letters. The hidden file, the text file and the picture in the OK subfolder do not become pages.
// A.png and a.png are two files only where the file system tells case apart; elsewhere the count
// of 6 would not be reached.
TEST(BindFolder, PagesAreTheFolderImagesInTheDrawingListOrder) {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    for (const char* name : {"b.png", "A.png", "a.png", "10.png", "9.png", ".hidden.png"})
        ASSERT_FALSE(WriteGreyPng(dir, QString::fromLatin1(name)).isEmpty());
    // The suffix in capitals must be accepted as well, and this page is a JPEG among PNGs.
    ASSERT_TRUE(imaging::SaveImageFile(packtest::ColourPicture(kSmall), dir.filePath("c.JPG")));
    ASSERT_TRUE(WriteAll(dir.filePath("notes.txt"), "not a page"));
    ASSERT_TRUE(dir.mkpath("OK"));
    ASSERT_FALSE(WriteGreyPng(QDir(dir.filePath("OK")), "x.png").isEmpty());

    // Filled without a lock, so the test relies on the progress calls coming one at a time. It
    // also expects them in page order, one for each page.
    std::vector<int> indices;
    const pack::BindResult result =
        pack::BindFolder(RequestFor(temp.path(), dir.filePath("book.pdf")),
                         [&](const pack::BoundPage&, int index, int count) {
                             indices.push_back(index);
                             EXPECT_EQ(count, 6);
                         });
    ASSERT_TRUE(result.written) << result.error.toStdString();
    const QStringList expected = {"10", "9", "A", "a", "b", "c"};
    EXPECT_EQ(packtest::ReadPdf(result.output).bookmarks, expected);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(result.BoundCount(), 6);
}

// A catalogue written into the folder opens the bound set, its pages in their order, whatever
// the drawing list's order would put before it.
TEST(BindFolder, TheCataloguePagesComeFirst) {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    for (const QString& name :
         {QStringLiteral("A-01.png"), QStringLiteral("图纸目录-2.png"), QStringLiteral("1.png"),
          QStringLiteral("图纸目录.png"), QStringLiteral("图纸目录-10.png"),
          QStringLiteral("图纸目录 旧.png")})
        ASSERT_FALSE(WriteGreyPng(dir, name).isEmpty());
    // Their bookmarks name the files read, from workers, in any order: the book keeps its own.
    pack::BindRequest request = RequestFor(temp.path(), dir.filePath("book.pdf"));
    // The callback receives the file name with its suffix, and the tilde proves that its answer
    // was used. It holds no state, so workers may call it at the same time.
    request.bookmarkName = [](const QString& file) { return QStringLiteral("~") + file; };
    std::vector<int> indices;
    const pack::BindResult result =
        pack::BindFolder(request, [&](const pack::BoundPage&, int index, int) {
            indices.push_back(index);
        });
    ASSERT_TRUE(result.written) << result.error.toStdString();
    // Catalogue pages are ordered by number, the bare name first, so 2 comes before 10 although a
    // comparison by character would swap them. The name ending in a space and 旧 is no catalogue
    // page and stays in its ordinary place after A-01.
    const QStringList expected = {"~图纸目录.png", "~图纸目录-2.png", "~图纸目录-10.png",
                                  "~1.png", "~A-01.png", "~图纸目录 旧.png"};
    EXPECT_EQ(packtest::ReadPdf(result.output).bookmarks, expected);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// One page and the paper expected for it. A side in points is its pixels / dpi * 72.
struct PaperCase {
    const char* what;
    QSize pixels;
    // Resolution stored in the picture; empty when the file states none.
    std::optional<double> fileDpi;
    // Resolution the caller asks for; empty leaves it to the file, the recognised paper or the
    // default.
    std::optional<int> requestedDpi;
    QSizeF points;
    // Empty when the size matches no named paper.
    const char* paperName;
};

// The A3 case states no resolution, yet is not taken at 200 dpi, which would make it 892.8 points
// wide. At 150 dpi 2480 pixels give 1190.4 points, and the expected 1190.55 is the exact 420 mm of
// A3, so the page takes the paper's true size. The others are plain arithmetic: 500 / 127 * 72 =
// 283.46, 500 / 200 * 72 = 180 and 500 / 100 * 72 = 360.
TEST(BindFolder, EachPageGetsItsPaper) {
    // clang-format off
    const PaperCase cases[] = {
        {"A3 at 150 dpi",            {2480, 1754}, {},   {},  {1190.55, 841.89}, "A3 landscape"},
        // 127 dpi is 5000 pixels per metre, which a PNG holds exactly.
        {"the PNG's own 127 dpi",    {500, 400},   127.0, {}, {283.46, 226.77},   ""},
        {"no resolution: 200 dpi",   {500, 400},   {},   {},  {180, 144},        ""},
        {"no resolution: asked 100", {500, 400},   {},   100, {360, 288},        ""},
    };
    // clang-format on
    for (const PaperCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the book to a single page, so index 0 is the page under
        // test.
        QTemporaryDir temp;
        ASSERT_FALSE(WriteGreyPng(QDir(temp.path()), "page.png", c.pixels, c.fileDpi).isEmpty());
        pack::BindRequest request = RequestFor(temp.path());
        request.dpi = c.requestedDpi;
        const pack::BindResult result = pack::BindFolder(request);
        ASSERT_TRUE(result.written) << result.error.toStdString();
        EXPECT_EQ(result.pages[0].paperName.toStdString(), c.paperName);
        const packtest::PdfContents pdf = packtest::ReadPdf(result.output);
        ASSERT_EQ(pdf.pages.size(), 1u);
        // The tolerance is tight enough to tell exact A3 from 1190.4 points.
        EXPECT_NEAR(pdf.pages[0].points.width(), c.points.width(), 0.01);
        EXPECT_NEAR(pdf.pages[0].points.height(), c.points.height(), 0.01);
    }
}

// 30000 pixels / 100 dpi * 72 = 21600 points, more than a page side may count in units. The real
// size must survive while the number of units in the media box stays within the limit, so each
// unit has to stand for more than one point. A height of 20 pixels keeps the picture small.
TEST(BindFolder, APageBeyondThePdfUnitLimitIsWrittenInLargerUnits) {
    QTemporaryDir temp;
    ASSERT_FALSE(WriteGreyPng(QDir(temp.path()), "long.png", QSize(30000, 20)).isEmpty());
    pack::BindRequest request = RequestFor(temp.path());
    request.dpi = 100;  // 21600 points across
    const pack::BindResult result = pack::BindFolder(request);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    const packtest::PdfContents pdf = packtest::ReadPdf(result.output);
    ASSERT_EQ(pdf.pages.size(), 1u);
    EXPECT_NEAR(pdf.pages[0].points.width(), 21600, 0.01);
    EXPECT_LE(pdf.pages[0].mediaBox.width(), pack::kMaxPageSideUnits);
    EXPECT_EQ(packtest::QpdfCheckFindings(result.output), QString());
}

// The emoji lies outside the 16-bit range and takes two UTF-16 units, which a conversion working
// unit by unit would break. No output is given, so the folder's name has to serve as both file
// name and title.
TEST(BindFolder, NamesInAnyScriptNameTheFileTheBookmarksAndTheTitle) {
    QTemporaryDir temp;
    const QString folder = QDir(temp.path()).filePath(QStringLiteral("竣工图 😀 第一册"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir dir(folder);
    ASSERT_FALSE(WriteGreyPng(dir, QStringLiteral("S-01 总平面图.png")).isEmpty());
    ASSERT_FALSE(WriteGreyPng(dir, QStringLiteral("S-02 😀 emoji.v2.png")).isEmpty());

    const pack::BindResult result = pack::BindFolder(RequestFor(folder));
    ASSERT_TRUE(result.written) << result.error.toStdString();
    EXPECT_EQ(result.output, dir.filePath(QStringLiteral("竣工图 😀 第一册.pdf")));
    ASSERT_TRUE(QFile::exists(result.output));
    const packtest::PdfContents pdf = packtest::ReadPdf(result.output);
    // Only the last suffix is dropped: emoji.v2.png becomes emoji.v2.
    EXPECT_EQ(pdf.bookmarks,
              QStringList({QStringLiteral("S-01 总平面图"), QStringLiteral("S-02 😀 emoji.v2")}));
    EXPECT_EQ(pdf.title, QStringLiteral("竣工图 😀 第一册"));
}

TEST(BindFolder, TheCallerNamesBookmarksAndTheTitle) {
    QTemporaryDir temp;
    ASSERT_FALSE(WriteGreyPng(QDir(temp.path()), "S-01.png").isEmpty());
    ASSERT_FALSE(WriteGreyPng(QDir(temp.path()), "S-02.png").isEmpty());
    pack::BindRequest request = RequestFor(temp.path());
    // The angle brackets and the ampersand must come back from the PDF exactly as given.
    request.title = QStringLiteral("结构施工图 <竣工> & 附图");
    // The answer is used as it stands: the .png stays, unlike in the default bookmarks.
    request.bookmarkName = [](const QString& file) { return QStringLiteral("第 ") + file; };
    const pack::BindResult result = pack::BindFolder(request);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    const packtest::PdfContents pdf = packtest::ReadPdf(result.output);
    EXPECT_EQ(pdf.bookmarks,
              QStringList({QStringLiteral("第 S-01.png"), QStringLiteral("第 S-02.png")}));
    EXPECT_EQ(pdf.title, request.title);
}

// Damaged copies of a good page, each with what must be said about it.
struct Damage {
    const char* file;
    // Gets the bytes of both good files, uses the one it needs or neither, and returns the content
    // to write under `file`.
    std::function<QByteArray(const QByteArray& goodPng, const QByteArray& goodJpeg)> make;
};

// The cases fail at different depths: files cut short, a checksum that does not match, compressed
// data that cannot be unpacked, a header with a false size, and content that is no picture at all.
std::vector<Damage> Damages() {
    return {
        {"truncated.png",
         [](const QByteArray& png, const QByteArray&) { return png.left(png.size() / 2); }},
        {"wrong checksum.png",
         [](const QByteArray& png, const QByteArray&) {
             QByteArray bad = png;
             // XOR with a value other than zero is certain to change the byte, so the stored
             // checksum no longer fits.
             bad[FirstIdatData(bad) + 10] = static_cast<char>(bad[FirstIdatData(bad) + 10] ^ 0x55);
             return bad;
         }},
        {"rows damaged, checksum right.png",
         [](const QByteArray& png, const QByteArray&) {
             QByteArray bad = png;
             const qsizetype data = FirstIdatData(bad);
             // Starts at 2 to leave the zlib header intact. The next byte, 0xFF, then announces
             // deflate block type 3, which is reserved, so unpacking fails at once. The chunk must
             // hold at least 40 bytes of data, or the loop would run into its checksum.
             for (int i = 2; i < 40; ++i)
                 bad[data + i] = static_cast<char>(0xFF);
             FixChunkCrc(bad, data);
             return bad;
         }},
        {"claims 40000 x 40000.png",
         [](const QByteArray& png, const QByteArray&) {
             QByteArray bad = png;
             const qsizetype header = bad.indexOf("IHDR") + 4;
             // Width is at offset 0 of the header data and height at 4, four bytes each, high byte
             // first. 40000 is 0x9C40, so the bytes are 0, 0, 0x9C, 0x40.
             for (const int at : {0, 4}) {
                 bad[header + at] = 0;
                 bad[header + at + 1] = 0;
                 bad[header + at + 2] = static_cast<char>(40000 >> 8);
                 bad[header + at + 3] = static_cast<char>(40000 & 0xFF);
             }
             // With the checksum right, the false size reads as a valid header, while the pixel
             // data is still that of 120 x 90.
             FixChunkCrc(bad, header);
             return bad;
         }},
        {"truncated.jpg",
         [](const QByteArray&, const QByteArray& jpeg) { return jpeg.left(jpeg.size() * 2 / 3); }},
        {"noise.jpg", [](const QByteArray&,
                         const QByteArray&) { return QByteArray("\xFF\xD8\xFF\x01 noise", 10); }},
        {"empty.bmp", [](const QByteArray&, const QByteArray&) { return QByteArray(); }},
        {"text.tif",
         [](const QByteArray&, const QByteArray&) { return QByteArray("II*\0 not really", 15); }},
    };
}

TEST(BindFolder, DamagedPagesAreSkippedAndNamedAndTheRestBound) {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    const QString good = WriteGreyPng(dir, "good 1.png", QSize(120, 90));
    ASSERT_FALSE(good.isEmpty());
    ASSERT_TRUE(imaging::SaveImageFile(packtest::ColourPicture(QSize(120, 90)),
                                       dir.filePath("good 2.jpg")));
    const QByteArray png = ReadAll(good), jpeg = ReadAll(dir.filePath("good 2.jpg"));
    const std::vector<Damage> damages = Damages();
    for (const Damage& damage : damages)
        ASSERT_TRUE(WriteAll(dir.filePath(damage.file), damage.make(png, jpeg)));

    const pack::BindResult result = pack::BindFolder(RequestFor(temp.path()));
    ASSERT_TRUE(result.written) << result.error.toStdString();
    // Counts bound pages only; `pages` lists the skipped ones too, as the search below requires.
    EXPECT_EQ(result.BoundCount(), 2);
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.file);
        const auto page = std::find_if(
            result.pages.begin(), result.pages.end(),
            [&](const pack::BoundPage& p) { return p.file == QString::fromUtf8(damage.file); });
        // Must be an ASSERT: the lines after it dereference `page`.
        ASSERT_NE(page, result.pages.end());
        EXPECT_FALSE(page->bound);
        EXPECT_FALSE(page->reason.isEmpty());
        // Shows the wording of each reason in the test's output; the checks above ask only that
        // there is one.
        std::printf("%-36s %s\n", damage.file, qPrintable(page->reason));
    }
    const packtest::PdfContents pdf = packtest::ReadPdf(result.output);
    EXPECT_EQ(pdf.bookmarks, QStringList({"good 1", "good 2"}));
    EXPECT_EQ(packtest::QpdfCheckFindings(result.output), QString());
    // Only the PDF was added to the folder.
    EXPECT_EQ(FolderListing(temp.path()).size(), damages.size() + 3);
}

// Each case breaks one thing and leaves the rest usable, so the refusal can be put down to it.
// Besides the missing PDF, the test asks for an error text and for folders left as they were.
TEST(BindFolder, NothingIsWrittenWhenNothingCanBeBoundOrTheRequestIsRefused) {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    const QString page = WriteGreyPng(dir, "a.png");
    ASSERT_FALSE(page.isEmpty());
    const QByteArray pageBytes = ReadAll(page);
    const QDir damaged(dir.filePath("damaged"));
    ASSERT_TRUE(dir.mkpath("damaged"));
    // 50 bytes hold the 8-byte signature and the 25-byte IHDR chunk, then break off 17 bytes into
    // what follows: the file starts as a real PNG but has no complete picture.
    ASSERT_TRUE(WriteAll(damaged.filePath("x.png"), pageBytes.left(50)));
    ASSERT_TRUE(WriteAll(damaged.filePath("y.jpg"), "nothing"));
    ASSERT_TRUE(dir.mkpath("empty"));

    struct Refusal {
        const char* what;
        pack::BindRequest request;
        // Asked by BindFolder whether to give up; left empty where the case is not about stopping.
        std::function<bool()> stop;
    };
    pack::BindRequest badDpi = RequestFor(temp.path());
    badDpi.dpi = 0;
    const Refusal refusals[] = {
        {"only damaged pages", RequestFor(damaged.path()), {}},
        {"no page images", RequestFor(dir.filePath("empty")), {}},
        {"no such folder", RequestFor(dir.filePath("missing"), dir.filePath("x.pdf")), {}},
        {"the output is one of the pages", RequestFor(temp.path(), page), {}},
        {"a resolution of 0 dpi", badDpi, {}},
        {"the output's folder is missing", RequestFor(temp.path(), dir.filePath("no/x.pdf")), {}},
        {"stopped", RequestFor(temp.path()), [] { return true; }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        // Taken anew for each case, so a file left by one case is not blamed on the next.
        const QStringList before = FolderListing(temp.path());
        const QStringList beforeDamaged = FolderListing(damaged.path());
        const pack::BindResult result = pack::BindFolder(refusal.request, {}, refusal.stop);
        EXPECT_FALSE(result.written);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(FolderListing(temp.path()), before);
        // The listing of the outer folder does not look inside this one, where the PDF of the
        // first case would land by default.
        EXPECT_EQ(FolderListing(damaged.path()), beforeDamaged);
        // A listing shows names alone; comparing the bytes catches a page overwritten in place
        // when it is also given as the output.
        EXPECT_EQ(ReadAll(page), pageBytes);
    }
}

}  // namespace
