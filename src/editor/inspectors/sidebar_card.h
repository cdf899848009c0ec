#pragma once

#include <QWidget>

class QLabel;

namespace kestrova {

// A card of the sidebar's stack around one panel: a rounded rectangle on the
// control background with a hairline outline. A section card has a header
// (the section's symbol and title), corner radius 12 and keeps clear of the
// column's sides; an inspector card has no header, corner radius 8 and spans
// the column.
class SidebarCard : public QWidget {
    Q_OBJECT
public:
    static SidebarCard* section(const QString& symbol, const QString& title, QWidget* panel);
    static SidebarCard* inspector(QWidget* panel);

    QWidget* panel() const { return panel_; }
    // The header's title; empty for an inspector card.
    QString title() const;
    QString symbol() const { return symbol_; }
    void setHeader(const QString& symbol, const QString& title);

    // Inner padding, and the section cards' distance from the column's sides.
    static constexpr int padding = 12;
    static constexpr int sideInset = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SidebarCard(QWidget* panel, bool isSection);

    QWidget* panel_;
    bool isSection_;
    QString symbol_;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
};

}  // namespace kestrova
