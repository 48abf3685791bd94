// The controls of the main window, named by their control array and index as the rest of the
// program speaks of them (Chk(8) is chk[8]), and the one routine that creates them with their
// captions, tool tips, initial and disabled states, colours and fonts.
//
// Nothing here places a control (WindowLayout does) or reacts to one (OptionBinding and
// MainWindow do). Captions that stand on several lines hold '\n' between the lines.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace imaging {
class Canvas;
}
namespace processing {
struct ProcessingOptions;
}

namespace mainwindow {

class DrawingList;
class Preview;
class SplitterHandle;

struct Controls {
    // Check boxes Chk(0..20). Chk(12) ("显示使用说明") is a checkable push button; all others are
    // QCheckBox. Chk(1)-Chk(10) sit on panel Pic(0), Chk(13) and Chk(20) on Pic(1), Chk(14)-Chk(19)
    // on Pic(2); Chk(0), Chk(11) and Chk(12) on the window.
    std::array<QAbstractButton*, 21> chk{};
    std::array<QPushButton*, 3> opt{};  // mode buttons, checkable and exclusive
    std::array<QPushButton*, 4> cmd{};  // commands, dispatched on their caption
    std::array<QComboBox*, 4> cob{};    // editable combo boxes
    std::array<QLineEdit*, 5> tt{};     // text boxes
    std::array<QListWidget*, 2> lst{};  // region lists: red standard frame, blue drawing frame
    std::array<QFrame*, 3> pic{};       // mode panels, one per mode, sharing one rectangle
    // Labels Lab(0..13); Lab(0) is the splitter (a SplitterHandle).
    std::array<QLabel*, 14> lab{};
    SplitterHandle* splitter = nullptr;  // = lab[0]
    DrawingList* lstF = nullptr;         // the drawing list
    QPlainTextEdit* tsm = nullptr;       // the usage text
    Preview* pic0 = nullptr;             // the preview viewport

    QCheckBox* Box(int index) const;  // chk[index] as a QCheckBox (not for index 12)
};

// The captions of the command buttons Cmd(0..3), which the window dispatches on.
inline constexpr const char16_t* kDesignateCaption = u"指定为标准图框";
inline constexpr const char16_t* kBatchCaption = u"自动执行";
inline constexpr const char16_t* kExitCaption = u"退出";
inline constexpr const char16_t* kPdfExportCaption = u"PDF导出PNG";

// Creates every control of the window as a child of `window` (the panels' controls as children
// of their panel), sets the window's own caption, colour and font, and fills the region lists
// from `options`. The preview shows the given working and scratch canvases.
Controls BuildControls(QWidget* window, const processing::ProcessingOptions& options,
                       imaging::Canvas& working, imaging::Canvas& scratch);

// Entries of the combo boxes' lists.
QStringList PageNumberAreaSizes();  // Cob(0)
QStringList FontSizes();            // Cob(1), Cob(3)
QStringList EditFontNames();        // Cob(2)

}  // namespace mainwindow
