#include "mainwindow/UsageText.h"

#include <QStringList>

namespace mainwindow {

QString UsageText() {
    const QString rule(48, QChar(0x2501));
    const QStringList lines = {
        QString(),
        QString(33, QLatin1Char(' ')) + QStringLiteral("Morvane使用说明"),
        rule,
        QStringLiteral(
            "一、用本软件或Adobe Acrobat Pro等软件将PDF格式图纸另存为PNG图片并全部保存在目录1中;"),
        QStringLiteral("二、将已提供的标准图框文件命名为“竣工图框.png”并置于目录1中;"),
        QStringLiteral("三、将本软件置于目录1中;"),
        QStringLiteral("四、执行本软件;"),
        QStringLiteral("【显示使用说明】显示这个Morvane使用说明；"),
        QStringLiteral("【PDF导出PNG】替代第一步中操作，即将同样保存在目录1中的PDF文件导出为图片置"
                       "于目录1中；"),
        QStringLiteral("●换图框：图框套用并修改图号（分图框类和表格类）"),
        QStringLiteral("   1、在左边目录文件中选选中“竣工图框.png”,再点击“指定为标准图框”;"),
        QStringLiteral("   "
                       "2、根据需要双击红色列表中图名、编制、图号区域条目来修改将要填写或引用的竣工"
                       "图框各区域位置;"),
        QStringLiteral(
            "   3、根据需要双击蓝色列表中图名、图号区域条目来修改将要引用的图纸图框各区域位置;"),
        QStringLiteral("   4、根据需要设置点选各选项;"),
        QStringLiteral("●改内容：图框下方两行表格内容修改(图片方式)"),
        QStringLiteral("   1、最多可以同时修改图框中三项内容;"),
        QStringLiteral("   "
                       "2、图框下方两行表格,列数不定,"
                       "在右边文本框中输入单元格行号、列号、修改后内容三项,用“,”号分隔;"),
        QStringLiteral("   3、若文本框中无内容,则不执行此项,若只有行列号,则清除对应表格;"),
        QStringLiteral(
            "●改页号：填写页码(自动执行时是按左边目录中当前行文件至最后一行文件依次进行)"),
        QStringLiteral("   1、根据需要调整其中各设置项;"),
        QStringLiteral("   2、“当前页号”和“总页数”若以“第”和“共”开头数字则会显示不同格式页码;"),
        QStringLiteral("   3、若“总页数”没有内容,则只显示页号;"),
        QStringLiteral("五、点击“自动执行”,根据文件数量需要花费一些时间,完成后会有提示,请等待。"),
        QStringLiteral(
            "   若选中了“自动保存”会在目录1下新建个“OK”目录,在其中保存自认为可以并且修改好的文件;"),
        QStringLiteral("六、本软件虽有一定判断能力,但也不可能100%准确,还需要人工检查确认。"),
        rule,
        QStringLiteral("                                              Morvane 开发组 2026-12"),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace mainwindow
