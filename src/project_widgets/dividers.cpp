/*
 * Builds plain line frames that draw in their palette's WindowText colour, which is set here to
 * the platform separator colour.
 */
#include "project_widgets/dividers.h"

#include "platform/style/system_colors.h"

#include <QFrame>

namespace kestrova {

namespace {

QFrame* divider(QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    // Only WindowText changes in the copied palette; every other role keeps its inherited value.
    palette.setColor(QPalette::WindowText, platform::SystemColors(palette).separator());
    line->setPalette(palette);
    return line;
}

}  // namespace

QFrame* horizontalDivider(QWidget* parent) { return divider(QFrame::HLine, parent); }

QFrame* verticalDivider(QWidget* parent) { return divider(QFrame::VLine, parent); }

}  // namespace kestrova
