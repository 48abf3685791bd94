/*
 * Creates the export window's widgets with their looks and starting values, then gives them their
 * rectangles for a window size. BuildExportControls fills a struct of plain pointers whose widgets
 * belong to their Qt parents, so the pointers last no longer than the window. LayOutExportControls
 * needs that filled struct, since it measures size hints, and runs ComputeExportLayout twice
 * because the viewport depends on the height the file list really got. The file list adds a
 * callback for a press on the row that was already current.
 */
#include "pdfexport/ExportControls.h"

#include "imaging/FontTable.h"
#include "pdfexport/ExportLayout.h"
#include "pdfexport/PageGeometry.h"
#include "widgets/CanvasView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace pdfexport {

namespace {

const QString kExportCaption = QStringLiteral("导出");
const QString kStopCaption = QStringLiteral("停止");
const QColor kLightYellow(255, 255, 192);
const QColor kLightGreen(128, 255, 128);
const QColor kLightOrange(255, 192, 128);

void SetBackground(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

}  // namespace

// The row is read before the base class handles the press, which may change it. With row 2
// current, a press on row 2 calls onReclick and a press on row 3 does not. A press below the last
// row can leave the current row as it was, so itemAt, null there, is compared too.
void FileList::mousePressEvent(QMouseEvent* event) {
    const int before = currentRow();
    QListWidget::mousePressEvent(event);
    if (before >= 0 && currentRow() == before &&
        itemAt(event->position().toPoint()) == currentItem() && onReclick) {
        onReclick();
    }
}

ExportControls BuildExportControls(QWidget* window, imaging::Canvas& page) {
    ExportControls c;
    window->setAutoFillBackground(true);
    SetBackground(window, QPalette::Window, kLightYellow);
    // Labels, radio buttons and push buttons get no font of their own and inherit this one; the
    // list and the combo boxes set theirs.
    window->setFont(imaging::MakeWidgetFont(QStringLiteral("宋体"), 12, true));
    // At 9 points the combo boxes are 26 pixels high, and two rows of them fit the panel.
    const QFont boxFont = imaging::MakeWidgetFont(QStringLiteral("宋体"), 9, true);

    auto makeLabel = [](const QString& name, const QString& text, QWidget* parent) {
        auto* label = new QLabel(text, parent);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return label;
    };
    auto makeOption = [](const QString& name, const QString& text, QWidget* parent) {
        auto* option = new QRadioButton(text, parent);
        option->setObjectName(name);
        return option;
    };
    // The range goes in before the value because a scroll bar clamps its value: a new bar runs
    // from 0 to 99, so 150 set first would become 99.
    auto makeBar = [](const QString& name, int minimum, int maximum, int small, int large,
                      int value, QWidget* parent) {
        auto* bar = new QScrollBar(Qt::Horizontal, parent);
        bar->setObjectName(name);
        bar->setRange(minimum, maximum);
        bar->setSingleStep(small);
        bar->setPageStep(large);
        bar->setValue(value);
        return bar;
    };

    c.fileLabel = makeLabel(QStringLiteral("fileLabel"), QStringLiteral("PDF文件选择"), window);
    c.fileList = new FileList(window);
    c.fileList->setObjectName(QStringLiteral("fileList"));
    c.fileList->setFont(imaging::MakeWidgetFont(QStringLiteral("宋体"), 12, false));
    SetBackground(c.fileList, QPalette::Base, Qt::white);

    c.zoomLabel = makeLabel(QStringLiteral("zoomLabel"), QStringLiteral("显示比例 100%"), window);
    c.zoomBar = makeBar(QStringLiteral("zoomBar"), kMinZoom, kMaxZoom, 1, 25, kDefaultZoom, window);
    c.fitWidthButton = makeOption(QStringLiteral("fitWidthButton"), QStringLiteral("页宽"), window);
    c.fitHeightButton = makeOption(QStringLiteral("fitHeightButton"), QStringLiteral("页高"), window);
    // The group is exclusive by default: checking one button clears the other, and a checked one
    // cannot be unchecked on its own. Neither is checked here.
    c.fitGroup = new QButtonGroup(window);
    c.fitGroup->addButton(c.fitWidthButton);
    c.fitGroup->addButton(c.fitHeightButton);

    c.pageLabel = makeLabel(QStringLiteral("pageLabel"), QStringLiteral("页位 1/1"), window);
    c.pageBar = makeBar(QStringLiteral("pageBar"), 1, 2, 1, 1, 1, window);

    c.settingsLabel =
        makeLabel(QStringLiteral("settingsLabel"), QStringLiteral("导出图片设置"), window);
    c.settingsPanel = new QWidget(window);
    c.settingsPanel->setObjectName(QStringLiteral("settingsPanel"));
    c.settingsPanel->setAutoFillBackground(true);
    c.shownZoomButton =
        makeOption(QStringLiteral("shownZoomButton"), QStringLiteral("显示比例"), c.settingsPanel);
    c.originalSizeButton = makeOption(QStringLiteral("originalSizeButton"),
                                     QStringLiteral("原文100%"), c.settingsPanel);
    // A group apart from fitGroup, so that choosing the export zoom leaves the page fit alone. The
    // window owns it, so it lives on without a member in the struct.
    auto* exportZoomGroup = new QButtonGroup(window);
    exportZoomGroup->addButton(c.shownZoomButton);
    exportZoomGroup->addButton(c.originalSizeButton);
    c.originalSizeButton->setChecked(true);
    c.startLabel = makeLabel(QStringLiteral("startLabel"), QStringLiteral("开始页"), c.settingsPanel);
    c.endLabel = makeLabel(QStringLiteral("endLabel"), QStringLiteral("结束页"), c.settingsPanel);
    c.typeLabel = makeLabel(QStringLiteral("typeLabel"), QStringLiteral("类型"), c.settingsPanel);
    // setEditable must come before setEditText, which acts on the line edit that setEditable
    // creates. NoInsert keeps typed text out of the drop-down list, which starts empty here.
    auto makeCombo = [&](const QString& name, const QString& text) {
        auto* combo = new QComboBox(c.settingsPanel);
        combo->setObjectName(name);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setFont(boxFont);
        combo->setEditText(text);
        return combo;
    };
    c.startCombo = makeCombo(QStringLiteral("startCombo"), QStringLiteral("1"));
    c.endCombo = makeCombo(QStringLiteral("endCombo"), QStringLiteral("1"));
    c.typeCombo = makeCombo(QStringLiteral("typeCombo"), QStringLiteral("PNG"));

    c.exportButton = new QPushButton(kExportCaption, window);
    c.exportButton->setObjectName(QStringLiteral("exportButton"));
    SetBackground(c.exportButton, QPalette::Button, kLightGreen);
    c.exitButton = new QPushButton(QStringLiteral("退出"), window);
    c.exitButton->setObjectName(QStringLiteral("exitButton"));
    SetBackground(c.exitButton, QPalette::Button, kLightOrange);

    // The viewport takes the colour an application's empty workspace has (as in an MDI area).
    c.viewport = new QWidget(window);
    c.viewport->setObjectName(QStringLiteral("viewport"));
    // A plain child widget paints no background unless asked to, so without this the colour would
    // not show.
    c.viewport->setAutoFillBackground(true);
    SetBackground(c.viewport, QPalette::Window, QApplication::palette().color(QPalette::Dark));
    c.pageView = new widgets::CanvasView(page, c.viewport);
    c.pageView->setObjectName(QStringLiteral("pageView"));
    c.horizontalBar = makeBar(QStringLiteral("horizontalBar"), 0, 10, 1, 10, 0, c.viewport);
    c.verticalBar = makeBar(QStringLiteral("verticalBar"), 0, 10, 1, 10, 0, c.viewport);
    c.verticalBar->setOrientation(Qt::Vertical);
    return c;
}

void ShowExportRunning(const ExportControls& c, bool running) {
    c.exportButton->setText(running ? kStopCaption : kExportCaption);
}

void LayOutExportControls(const ExportControls& c, QSize size) {
    const int comboHeight = c.startCombo->sizeHint().height();
    const int labelHeight = c.fileLabel->sizeHint().height();
    // kRowHeight stands in for the list's height, not known until the list is placed. This pass
    // gives the rectangles of the controls outside the viewport.
    const ExportLayout l = ComputeExportLayout(size, comboHeight, kRowHeight, labelHeight);
    c.fileLabel->setGeometry(l.fileLabel);
    c.fileList->setGeometry(l.fileList);
    c.zoomLabel->setGeometry(l.zoomLabel);
    c.zoomBar->setGeometry(l.zoomBar);
    c.fitWidthButton->setGeometry(l.fitWidthButton);
    c.fitHeightButton->setGeometry(l.fitHeightButton);
    c.pageLabel->setGeometry(l.pageLabel);
    c.pageBar->setGeometry(l.pageBar);
    c.settingsLabel->setGeometry(l.settingsLabel);
    c.settingsPanel->setGeometry(l.settingsPanel);
    // setGeometry works in the parent's coordinates, so the rectangles from here to typeCombo are
    // relative to settingsPanel.
    c.shownZoomButton->setGeometry(l.shownZoomButton);
    c.originalSizeButton->setGeometry(l.originalSizeButton);
    c.startLabel->setGeometry(l.startLabel);
    c.endLabel->setGeometry(l.endLabel);
    c.startCombo->setGeometry(l.startCombo);
    c.endCombo->setGeometry(l.endCombo);
    c.typeLabel->setGeometry(l.typeLabel);
    c.typeCombo->setGeometry(l.typeCombo);
    c.exportButton->setGeometry(l.exportButton);
    c.exitButton->setGeometry(l.exitButton);
    // The viewport's place depends on the file list's height as it reads back once placed.
    const ExportLayout placed =
        ComputeExportLayout(size, comboHeight, c.fileList->height(), labelHeight);
    // setGeometry holds a widget to its size limits, so the list's height can differ from the one
    // asked for; the viewport is placed by the real one.
    c.viewport->setGeometry(placed.viewport);
    c.verticalBar->setGeometry(placed.verticalBar);
    c.horizontalBar->setGeometry(placed.horizontalBar);
    // The page view shares the viewport, so the bars are kept above it where a large page reaches
    // them.
    c.verticalBar->raise();
    c.horizontalBar->raise();
}

}  // namespace pdfexport
