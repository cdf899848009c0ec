#include "editor/inspectors/panel_widgets.h"

#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QFrame>
#include <QLabel>

namespace kestrova {

QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(platform::textStyleFont(platform::TextStyle::caption));
    useSecondaryColor(label);
    return label;
}

void useSecondaryColor(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, platform::SystemColors(palette).secondaryLabel());
    widget->setPalette(palette);
}

namespace {

QFrame* divider(QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, platform::SystemColors(palette).separator());
    line->setPalette(palette);
    return line;
}

}  // namespace

QFrame* horizontalDivider(QWidget* parent) { return divider(QFrame::HLine, parent); }

QFrame* verticalDivider(QWidget* parent) { return divider(QFrame::VLine, parent); }

}  // namespace kestrova
