#pragma once

#include "platform/core/enum_text.h"

#include <QString>

namespace kestrova {

// The tabs of the settings window, in the order of its sidebar. (`export_`
// carries an underscore because `export` is a C++ keyword.)
enum class AppSettingsTab { general, recording, export_, shortcuts };

template <>
struct EnumTexts<AppSettingsTab> {
    static constexpr std::array<std::pair<AppSettingsTab, std::string_view>, 4> table{{
        {AppSettingsTab::general, "General"},
        {AppSettingsTab::recording, "Recording"},
        {AppSettingsTab::export_, "Export"},
        {AppSettingsTab::shortcuts, "Shortcuts"},
    }};
};

// The symbol beside the tab's title in the sidebar.
QString iconName(AppSettingsTab tab);

}  // namespace kestrova
