/*
 * Builds the settings window content as a fixed-size row: a sidebar list with one item per tab,
 * and a detail column holding the current tab's view. Every selection, whether the user's or
 * setSelectedTab's, ends in showTab. showTab deletes the previous view and builds a new one,
 * handing the folder panel to General and Export. setSelectedTab uses the tab's value as the
 * sidebar row, so the rows must follow the enum's order.
 */
#include "settings/app_settings_view.h"

#include "platform/style/symbol_icons.h"
#include "settings/export_settings_view.h"
#include "settings/general_settings_view.h"
#include "settings/recording_settings_view.h"
#include "settings/shortcuts_settings_view.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace kestrova {

AppSettingsView::AppSettingsView(AppSettingsTab selectedTab, ProjectFolderAuthorization::FolderPanel folderPanel,
                                 QWidget* parent)
    : QWidget(parent), folderPanel_(std::move(folderPanel)), selectedTab_(selectedTab) {
    setFixedSize(600, 450);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    sidebar_ = new QListWidget(this);
    sidebar_->setObjectName(QStringLiteral("settingsSidebar"));
    sidebar_->setMinimumWidth(150);
    sidebar_->setMaximumWidth(170);
    sidebar_->setSelectionMode(QAbstractItemView::SingleSelection);
    sidebar_->setIconSize(QSize(16, 16));
    sidebar_->setSpacing(2);
    for (AppSettingsTab tab : enumCases<AppSettingsTab>()) {
        auto* item = new QListWidgetItem(platform::SymbolIcons::icon(iconName(tab)), enumText(tab), sidebar_);
        // The tab is stored in the item, so the selection handler reads it from the data rather
        // than from the row.
        item->setData(Qt::UserRole, int(tab));
    }
    columns->addWidget(sidebar_);

    auto* detail = new QWidget(this);
    detail->setMinimumWidth(400);
    detail_ = new QVBoxLayout(detail);
    detail_->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(detail, 1);

    connect(sidebar_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = sidebar_->selectedItems();
        // An emptied selection reselects the last shown tab, which keeps one row selected.
        if (selected.isEmpty()) {
            setSelectedTab(selectedTab_);  // a selection is never empty
            return;
        }
        const auto tab = AppSettingsTab(selected.front()->data(Qt::UserRole).toInt());
        // The same tab is not rebuilt, but the first selection, made before any view exists, still
        // builds one.
        if (tab != selectedTab_ || tabView_ == nullptr) showTab(tab);
    });
    // setCurrentRow fires the handler above, which builds the first view; the check in
    // setSelectedTab then sees tabView_ set and skips a second build.
    setSelectedTab(selectedTab);
}

void AppSettingsView::setSelectedTab(AppSettingsTab tab) {
    sidebar_->setCurrentRow(int(tab));
    sidebar_->item(int(tab))->setSelected(true);
    if (tab != selectedTab_ || tabView_ == nullptr) showTab(tab);
}

void AppSettingsView::showTab(AppSettingsTab tab) {
    selectedTab_ = tab;
    // Deleting a null pointer does nothing on the first call; deleting the old widget also takes
    // it out of detail_.
    delete tabView_;
    switch (tab) {
    case AppSettingsTab::general: tabView_ = new GeneralAppSettingsView(folderPanel_); break;
    case AppSettingsTab::recording: tabView_ = new RecordingAppSettingsView; break;
    case AppSettingsTab::export_: tabView_ = new ExportAppSettingsView(folderPanel_); break;
    case AppSettingsTab::shortcuts: tabView_ = new ShortcutsAppSettingsView; break;
    }
    // addWidget reparents the new view into the detail column.
    detail_->addWidget(tabView_);
}

}  // namespace kestrova
