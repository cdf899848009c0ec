#pragma once

#include "editor/window/editor_view.h"

#include <QAbstractButton>
#include <QWidget>

#include <map>

namespace kestrova {

// A button of the sidebar's rail: its section's symbol in a 36 x 34 rounded
// square, in the accent colour on an accent tint while its section is the
// highlighted one, else in the secondary colour; its tooltip is the
// section's title.
class SidebarRailButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarRailButton(SidebarNavSection section, QWidget* parent = nullptr);

    SidebarNavSection section() const { return section_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    QSize sizeHint() const override { return {36, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SidebarNavSection section_;
    bool highlighted_ = false;
};

// The sidebar's rail: 56 wide, one button per style section from the top,
// ten apart; showEntries decides which are there.
class SidebarRail : public QWidget {
    Q_OBJECT
public:
    explicit SidebarRail(QWidget* parent = nullptr);

    // Shows the buttons of `entries` (in screen order; the rail holds every
    // section's button in that order already) and highlights `highlighted`.
    void showEntries(const std::vector<SidebarNavSection>& entries, SidebarNavSection highlighted);
    SidebarRailButton* button(SidebarNavSection section) const { return buttons_.at(section); }
    // The buttons there are, top to bottom.
    std::vector<SidebarRailButton*> visibleButtons() const;

    static constexpr int railWidth = 56;

signals:
    void sectionClicked(SidebarNavSection section);

private:
    std::map<SidebarNavSection, SidebarRailButton*> buttons_;
    std::vector<SidebarRailButton*> order_;
};

}  // namespace kestrova
