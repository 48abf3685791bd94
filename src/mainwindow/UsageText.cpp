/*
 * Builds the fixed help text from a list in which each entry is one displayed line. A sentence too
 * long for a line continues in the next entry, indented by spaces, so rewording one may mean
 * moving the break by hand. The text is assembled anew on each call and depends on no state.
 */
#include "mainwindow/UsageText.h"

#include <QStringList>

namespace mainwindow {

QString UsageText() {
    // 48 copies of the heavy horizontal line character, used under the title and again above the
    // credit line.
    const QString rule(48, QChar(0x2501));
    // The empty first entry makes the text open with a blank line.
    const QStringList lines = {
        QString(),
        QString(33, QLatin1Char(' ')) + QStringLiteral("Morvane使用说明"),
        rule,
        QStringLiteral("一、准备：把图纸图片（PNG、JPG、BMP，一页一个文件）和标准图框“竣工图框.png”放在同一"),
        QStringLiteral("   目录中；只有PDF图纸时，点【PDF导出PNG】把目录中PDF文件的各页导出为图片。"),
        QStringLiteral("二、打开目录：Ctrl+O或把目录拖到窗口上；F5重新读取目录；每个目录的选项和标准图框"),
        QStringLiteral("   都会记住，再打开时恢复。点左边的文件即按当前模式和选项处理并显示；"),
        QStringLiteral("   状态栏写明每页的结果和原因，鼠标停在上面可看全文。"),
        QStringLiteral("●换图框：图框类图纸套用标准图框，表格类图纸在原图上修改，图号首字母改J"),
        QStringLiteral("   1、选中“竣工图框.png”，点【指定为标准图框】（在换图框模式下即测量其各区域）；"),
        QStringLiteral("   2、指定后即勾选“自动套用图框”；取消勾选时图框类图纸都不套用，全部跳过；"),
        QStringLiteral("   3、双击红色（标准图框）或蓝色（图纸图框）列表条目，可改图名、编制、图号的行列号；"),
        QStringLiteral("   4、在“自动识别图框表格”上点右键，可改用精确识别；"),
        QStringLiteral("●改内容：在右边文本框中输入“行号,列号,改后内容”，最多三项，只有行列号时清除该格；"),
        QStringLiteral("   图号所在的单元格不会被修改（确需修改时，先改蓝色列表中图号的行列号）；"),
        QStringLiteral("●改页号：“当前页号”“总页数”以“第”“共”开头时显示第n页、共n页样式，总页数空白时"),
        QStringLiteral("   只显示页号；"),
        QStringLiteral("三、勾选“自动保存”后，结果保存在本目录的“OK”子目录中，原图不动；OK中已有由其他"),
        QStringLiteral("   模式或自动执行得到的结果时，会先询问是否替换；"),
        QStringLiteral("四、点【自动执行】从选中的文件处理到最后一个（选中标准图框时从第一张图纸开始），"),
        QStringLiteral("   开始前说明从哪个文件开始、共几个、已完成几个（保留不再处理），可以取消；"),
        QStringLiteral("   执行中按钮变为【停止】，停止后变为【继续】；完成后列出跳过的文件和警告；"),
        QStringLiteral("五、在左边列表上点右键：“合成PDF”把OK中的图片合成一个带书签的PDF，“生成图纸目录”"),
        QStringLiteral("   读出OK中各图的图号、图名，写出图纸目录（CSV和图片）；"),
        QStringLiteral("六、本软件虽有一定判断能力,但也不可能100%准确,还需要人工检查确认。按Esc关闭本说明。"),
        rule,
        QStringLiteral("                                              Morvane 开发组 2026-12"),
    };
    // join() puts a newline only between entries, so the final one is added here.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace mainwindow
