#pragma once

#include "editor/window/editor_view.h"
#include "platform/core/enum_text.h"

#include <QString>

#include <vector>

namespace kestrova {

class EditorViewModel;

// The style sections of the sidebar: their raw values ("background",
// "aspectRatio", ...; the identity of a section and of its card), titles and
// symbols. The declaration order is not the order on screen.
template <>
struct EnumTexts<SidebarNavSection> {
    static constexpr std::array<std::pair<SidebarNavSection, std::string_view>, 8> table{{
        {SidebarNavSection::background, "background"},
        {SidebarNavSection::aspectRatio, "aspectRatio"},
        {SidebarNavSection::deviceFrame, "deviceFrame"},
        {SidebarNavSection::cursor, "cursor"},
        {SidebarNavSection::annotations, "annotations"},
        {SidebarNavSection::camera, "camera"},
        {SidebarNavSection::dualRecording, "dualRecording"},
        {SidebarNavSection::sound, "sound"},
    }};
};

QString sidebarSectionTitle(SidebarNavSection section);
QString sidebarSectionIconName(SidebarNavSection section);

// The rail's entries in screen order: Background, Device Frame for a portrait
// video, Cursor & Click, Annotations, Camera Overlay, the dual recording's
// section for a dual recording, Sound, Aspect Ratio.
std::vector<SidebarNavSection> visibleSidebarSections(bool isPortraitVideo, bool isDualRecording);

// Which card of the sidebar's stack: a style section's, or the inspector of
// the selected segment, clip or annotation.
struct SidebarCardID {
    enum class Kind { section, segment, clip, annotation };
    Kind kind = Kind::section;
    SidebarNavSection section = SidebarNavSection::background;

    static SidebarCardID of(SidebarNavSection section) { return {Kind::section, section}; }
    bool operator==(const SidebarCardID&) const = default;
};

// What the sidebar shows for the model's selection. A selected segment,
// clip (only while the timeline holds two clips or more) or annotation hides
// the rail and the section cards and shows one inspector card per selected
// item, segment before clip before annotation. With nothing of those
// selected (a marker has no inspector, an annotation that no longer exists
// none either): the rail and one card per rail entry, in its order.
struct SidebarLayout {
    bool hasInspectorSelection = false;
    bool isPortraitVideo = false;
    std::vector<SidebarNavSection> railEntries;
    std::vector<SidebarCardID> cards;

    static SidebarLayout of(const EditorViewModel& model);
    bool operator==(const SidebarLayout&) const = default;
};

}  // namespace kestrova
