/*
 * Gives each style section its title and symbol name, builds the rail's entry order, and derives
 * the sidebar's layout from the model's selection. SidebarLayout::of picks one of two shapes.
 * Either it produces inspector cards for the selected segment, clip or annotation, or it produces
 * rail entries with one section card per entry.
 */
#include "editor/inspectors/sidebar_sections.h"

#include "editor/model/editor_view_model.h"

namespace kestrova {

QString sidebarSectionTitle(SidebarNavSection section) {
    switch (section) {
    case SidebarNavSection::background: return QStringLiteral("Background");
    case SidebarNavSection::aspectRatio: return QStringLiteral("Aspect Ratio");
    case SidebarNavSection::deviceFrame: return QStringLiteral("Device Frame");
    case SidebarNavSection::cursor: return QStringLiteral("Cursor & Click");
    case SidebarNavSection::annotations: return QStringLiteral("Annotations");
    case SidebarNavSection::camera: return QStringLiteral("Camera Overlay");
    case SidebarNavSection::dualRecording: return QStringLiteral("iOS + Computer Dual Recording");
    case SidebarNavSection::sound: return QStringLiteral("Sound");
    }
    // Reached only for a value outside the named sections.
    return {};
}

QString sidebarSectionIconName(SidebarNavSection section) {
    switch (section) {
    case SidebarNavSection::background: return QStringLiteral("photo.on.rectangle");
    case SidebarNavSection::aspectRatio: return QStringLiteral("aspectratio");
    case SidebarNavSection::deviceFrame: return QStringLiteral("iphone");
    case SidebarNavSection::cursor: return QStringLiteral("cursorarrow");
    case SidebarNavSection::annotations: return QStringLiteral("wand.and.stars");
    case SidebarNavSection::camera: return QStringLiteral("camera");
    case SidebarNavSection::dualRecording: return QStringLiteral("macbook.and.iphone");
    case SidebarNavSection::sound: return QStringLiteral("music.note");
    }
    return {};
}

std::vector<SidebarNavSection> visibleSidebarSections(bool isPortraitVideo, bool isDualRecording) {
    // A landscape, single recording gives six entries: background, cursor, annotations, camera,
    // sound, aspect ratio.
    std::vector<SidebarNavSection> entries{SidebarNavSection::background};
    if (isPortraitVideo) entries.push_back(SidebarNavSection::deviceFrame);
    entries.insert(entries.end(), {SidebarNavSection::cursor, SidebarNavSection::annotations, SidebarNavSection::camera});
    if (isDualRecording) entries.push_back(SidebarNavSection::dualRecording);
    entries.insert(entries.end(), {SidebarNavSection::sound, SidebarNavSection::aspectRatio});
    return entries;
}

SidebarLayout SidebarLayout::of(const EditorViewModel& model) {
    SidebarLayout layout;
    // A selected clip gets an inspector only when the timeline holds at least two clips.
    const bool showsClip = model.selectedClip() && model.timelineClips().size() >= 2;
    // The order of these pushes fixes the card order: segment, clip, annotation.
    if (model.selectedSegment()) layout.cards.push_back({SidebarCardID::Kind::segment});
    if (showsClip) layout.cards.push_back({SidebarCardID::Kind::clip});
    if (model.selectedAnnotation()) layout.cards.push_back({SidebarCardID::Kind::annotation});
    layout.hasInspectorSelection = !layout.cards.empty();
    // The early return leaves the rail entries empty and the portrait flag false, so two inspector
    // layouts compare equal whatever the video's shape.
    if (layout.hasInspectorSelection) return layout;
    // A square video counts as landscape, since only width strictly below height is portrait.
    layout.isPortraitVideo = model.videoSize().width() < model.videoSize().height();
    layout.railEntries = visibleSidebarSections(layout.isPortraitVideo, model.isDualRecording());
    // One section card per rail entry, in the rail's order.
    for (const SidebarNavSection section : layout.railEntries) layout.cards.push_back(SidebarCardID::of(section));
    return layout;
}

}  // namespace kestrova
