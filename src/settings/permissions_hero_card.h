#pragma once

#include "settings/surface_shadow.h"

#include <QWidget>

class QLabel;

namespace kestrova {

class SymbolLabel;
class SymbolView;

// The card at the top of the onboarding window: whether Kestrova can be
// entered, with a large status symbol, a title, one sentence and the counts
// of required permissions ready and optional features enabled (the latter
// only when there are optional features). It trusts `isReady` as given.
class PermissionsHeroCard : public QWidget, public ShadowCaster {
    Q_OBJECT
public:
    explicit PermissionsHeroCard(QWidget* parent = nullptr);

    void setCounts(int requiredGrantedCount, int requiredTotalCount, int optionalGrantedCount, int optionalTotalCount,
                   bool isReady);

    QString statusSymbol() const;
    QString title() const;
    QString sentence() const;
    SymbolLabel* requiredCount() const { return requiredCount_; }
    SymbolLabel* optionalCount() const { return optionalCount_; }

    SurfaceShadow surfaceShadow() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class IconTile;

    void applyColors();

    IconTile* tile_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* sentence_ = nullptr;
    SymbolLabel* requiredCount_ = nullptr;
    SymbolLabel* optionalCount_ = nullptr;
};

}  // namespace kestrova
