/*
 * Finds the text regions of a page and passes them to a TextReader one rectangle at a time.
 * LocatePageTexts yields only rectangles and the turn; ReadPageRegion later picks one rectangle
 * and reads it from the page itself or from a cell redrawn turned. ReadPageText chains the two for
 * a single entry set. ReadProjectName works apart from them: it reads the page it is given without
 * turning it, so its regions must lie in that page's own coordinates.
 */
#include "reading/PageReading.h"

#include "imaging/Rotation.h"

#include <QPainter>
#include <QTransform>

#include <array>

namespace reading {

namespace {

// None of these begins with another, so the order in which AfterProjectLabel tries them does not
// change its result.
constexpr std::array kProjectLabels = {u"工程名称", u"项目名称", u"工程项目"};

// The mapping of a page onto the page turned by `degrees` as imaging::RotateCanvas turns it.
QTransform TurnOf(QSize size, double degrees) {
    const imaging::RotationGeometry turn =
        imaging::ComputeRotation(size.width(), size.height(), degrees);
    const QPointF c0 = turn.corners[0], c1 = turn.corners[1], c2 = turn.corners[2];
    // Three corners fix the map: (0, 0) goes to c0, (width, 0) to c1 and (0, height) to c2. Both
    // sides divide here, so the page must not be empty.
    return QTransform((c1.x() - c0.x()) / size.width(), (c1.y() - c0.y()) / size.width(),
                      (c2.x() - c0.x()) / size.height(), (c2.y() - c0.y()) / size.height(),
                      c0.x(), c0.y());
}

// The rectangle `box` of the turned page, taken smoothly from the page's own pixels: the best
// pixels the reader can have, where the turned page took each pixel from its nearest source.
QImage TurnedCell(const QImage& page, const QTransform& turn, const QRect& box) {
    QImage cell(box.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and parts of the box that the turned page does not
    // cover are never painted; they must look like blank paper.
    cell.fill(Qt::white);
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Qt applies the left factor first: turn the page, then shift the box's corner to the origin.
    // With a box at (300, 50), the turned point (310, 60) lands on (10, 10).
    painter.setTransform(turn * QTransform::fromTranslate(-box.left(), -box.top()));
    painter.drawImage(QPointF(0, 0), page);
    painter.end();
    return cell;
}

}  // namespace

std::vector<PageText> LocatePageTexts(const analysis::BinaryMatrix& matrix,
                                      const analysis::PageLayout& layout,
                                      const std::vector<RegionEntries>& entrySets,
                                      double turnedBy) {
    std::vector<TextRegions> regions = LocateTextRegions(matrix, layout, entrySets);
    std::vector<PageText> texts(regions.size());
    for (size_t i = 0; i < regions.size(); ++i) {
        texts[i].regions = std::move(regions[i]);
        texts[i].turnedBy = turnedBy;
    }
    return texts;
}

Reading ReadPageRegion(TextReader& reader, const QImage& page, const PageText& text,
                       TextKind kind) {
    const QRect& box = kind == TextKind::Title ? text.regions.title : text.regions.number;
    if (box.isEmpty()) return {};
    // An unturned page is read directly, which spares its pixels a resampling.
    if (text.turnedBy == 0) return reader.Read(page, box, kind);
    // The box is in the turned page's coordinates; once the cell is cut out, the region to read is
    // the whole cell.
    const QImage cell = TurnedCell(page, TurnOf(page.size(), text.turnedBy), box);
    return reader.Read(cell, cell.rect(), kind);
}

PageText ReadPageText(TextReader& reader, const QImage& page, const analysis::BinaryMatrix& matrix,
                      const analysis::PageLayout& layout, const RegionEntries& entries,
                      double turnedBy) {
    PageText text = LocatePageTexts(matrix, layout, {entries}, turnedBy).front();
    text.title = ReadPageRegion(reader, page, text, TextKind::Title);
    text.number = ReadPageRegion(reader, page, text, TextKind::Number);
    return text;
}

std::optional<QString> AfterProjectLabel(const QString& text) {
    for (const char16_t* label : kProjectLabels) {
        const QString name = QString::fromUtf16(label);
        if (!text.startsWith(name)) continue;
        QString rest = text.mid(name.size());
        while (!rest.isEmpty() && (rest[0] == u'：' || rest[0] == u':' || rest[0].isSpace()))
            rest.remove(0, 1);
        // An empty rest still means that a label was found; ReadProjectName then looks in the next
        // cell, which it would not do for nullopt.
        return rest;
    }
    return std::nullopt;
}

QString ReadProjectName(TextReader& reader, const QImage& page, const TextRegions& regions) {
    // A project line settles the answer: without a label in it the name is empty, and the cells
    // are not tried.
    if (!regions.projectLine.isEmpty()) {
        const Reading line = reader.Read(page, regions.projectLine, TextKind::Title);
        return AfterProjectLabel(line.text).value_or(QString());
    }
    for (const std::vector<QRect>& row : regions.cells) {
        for (size_t i = 0; i < row.size(); ++i) {
            const std::optional<QString> rest =
                AfterProjectLabel(reader.Read(page, row[i], TextKind::Title).text);
            if (!rest) continue;
            // The first labelled cell decides. A label alone in the last cell of its row gives an
            // empty name, even if later rows hold more.
            if (!rest->isEmpty()) return *rest;
            return i + 1 < row.size() ? reader.Read(page, row[i + 1], TextKind::Title).text
                                      : QString();
        }
    }
    return {};
}

}  // namespace reading
