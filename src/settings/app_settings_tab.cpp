/*
 * Maps each settings tab to the symbol name shown beside it in the sidebar; a value outside the
 * enum falls through to an empty name.
 */
#include "settings/app_settings_tab.h"

namespace kestrova {

QString iconName(AppSettingsTab tab) {
    switch (tab) {
    case AppSettingsTab::general: return QStringLiteral("gear");
    case AppSettingsTab::recording: return QStringLiteral("record.circle");
    case AppSettingsTab::export_: return QStringLiteral("square.and.arrow.up");
    case AppSettingsTab::shortcuts: return QStringLiteral("keyboard");
    }
    return {};
}

}  // namespace kestrova
