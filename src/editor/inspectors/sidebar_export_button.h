#pragma once

#include <QAbstractButton>

namespace kestrova {

// The sidebar's Export button: the share symbol and "Export…" in bold white,
// centred on a blue rounded bar that spans the column.
class SidebarExportButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarExportButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kestrova
