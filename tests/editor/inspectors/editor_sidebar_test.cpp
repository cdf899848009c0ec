/*
 * Tests the editor sidebar built over an editor view whose model the tests drive directly. It
 * covers section names and symbols, and which rail buttons and cards show for each video shape. It
 * checks how a selection replaces the section cards with inspector cards, and how a rail click
 * scrolls, timed with a stepped animation clock. It also checks that playback refreshes create no
 * objects and change no annotations. The sidebar sits in a plain column with no margins, so it
 * takes the column's width.
 */
#include "editor/inspectors/annotation_inspector.h"
#include "editor/inspectors/editor_sidebar.h"
#include "editor/inspectors/sidebar_card.h"
#include "editor/inspectors/sidebar_export_button.h"
#include "editor/inspectors/sidebar_rail.h"
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"
#include "support/stepped_animation_driver.h"
#include "support/test_environment.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

using testing::annotation;
using testing::SteppedAnimationDriver;

// The sidebar of an editor window that is never shown (nothing is opened),
// in a column 380 wide.
struct EditorSidebarTest : ::testing::Test {
    EditorSidebarTest() {
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(sidebar);
        column.resize(380, 640);
        column.show();
    }

    // Rail buttons carry their section titles only as tooltips, so these are collected in rail
    // order.
    std::vector<QString> railTitles() const {
        std::vector<QString> titles;
        for (SidebarRailButton* button : sidebar->rail()->visibleButtons()) titles.push_back(button->toolTip());
        return titles;
    }
    std::vector<QString> cardTitles() const {
        std::vector<QString> titles;
        for (SidebarCard* card : sidebar->visibleCards()) titles.push_back(card->title());
        return titles;
    }
    // The card's top edge in the visible area of the scroll view.
    int cardTop(SidebarNavSection section) const {
        // Maps the card's origin into the viewport, so 0 means the card's top edge sits exactly at
        // the top of the visible area.
        return sidebar->card(SidebarCardID::of(section))->mapTo(sidebar->scrollArea()->viewport(), QPoint(0, 0)).y();
    }

    // Declared before the view because the view's video path is built from this folder's path.
    QTemporaryDir dir;
    EditorView view{std::filesystem::path(dir.path().toStdString()) / "recording.mp4", std::nullopt, false};
    EditorViewModel& model = view.viewModel();
    QWidget column;
    EditorSidebar* sidebar = new EditorSidebar(view);
};

TEST_F(EditorSidebarTest, SectionsHaveTheirRawValuesTitlesAndSymbols) {
    const std::tuple<SidebarNavSection, const char*, const char*, const char*> table[] = {
        {SidebarNavSection::background, "background", "Background", "photo.on.rectangle"},
        {SidebarNavSection::aspectRatio, "aspectRatio", "Aspect Ratio", "aspectratio"},
        {SidebarNavSection::deviceFrame, "deviceFrame", "Device Frame", "iphone"},
        {SidebarNavSection::cursor, "cursor", "Cursor & Click", "cursorarrow"},
        {SidebarNavSection::annotations, "annotations", "Annotations", "wand.and.stars"},
        {SidebarNavSection::camera, "camera", "Camera Overlay", "camera"},
        {SidebarNavSection::dualRecording, "dualRecording", "iOS + Computer Dual Recording", "macbook.and.iphone"},
        {SidebarNavSection::sound, "sound", "Sound", "music.note"},
    };
    for (const auto& [section, raw, title, symbol] : table) {
        EXPECT_EQ(enumText(section), raw);
        EXPECT_EQ(enumFromText<SidebarNavSection>(raw), section);
        EXPECT_EQ(sidebarSectionTitle(section), title);
        EXPECT_EQ(sidebarSectionIconName(section), symbol);
    }
    // Parsing accepts only the raw value, so the display title "Background" gives no section.
    EXPECT_FALSE(enumFromText<SidebarNavSection>("Background"));
    EXPECT_EQ(enumCases<SidebarNavSection>()[1], SidebarNavSection::aspectRatio) << "declaration order";
}

TEST_F(EditorSidebarTest, TheRailAndTheCardsFollowTheVideo) {
    // A dual recording: the iPhone video beside the Mac one.
    const std::filesystem::path mac = std::filesystem::path(dir.path().toStdString()) / "demo_mac.mp4";
    // The temporary stream is closed at the end of the statement, so the empty file exists before
    // any case runs.
    std::ofstream(mac.parent_path() / "demo_ios.mp4") << "";
    struct Case {
        const char* what;
        QSizeF videoSize;
        bool dual;
        std::vector<QString> sections;
    };
    const std::vector<QString> landscape{"Background", "Cursor & Click", "Annotations", "Camera Overlay", "Sound",
                                         "Aspect Ratio"};
    // Square video and video with no size yet behave like landscape. Portrait adds Device Frame
    // after Background, and the dual case adds its section just before Sound. Aspect Ratio comes
    // last in every case.
    const Case cases[] = {
        {"landscape", {1920, 1080}, false, landscape},
        {"square", {1080, 1080}, false, landscape},
        {"no size yet", {0, 0}, false, landscape},
        {"portrait", {1080, 1920}, false,
         {"Background", "Device Frame", "Cursor & Click", "Annotations", "Camera Overlay", "Sound", "Aspect Ratio"}},
        {"dual", {1920, 1080}, true,
         {"Background", "Cursor & Click", "Annotations", "Camera Overlay", "iOS + Computer Dual Recording", "Sound",
          "Aspect Ratio"}},
    };
    for (const Case& c : cases) {
        // Each case sets both the path and the size, and an empty path undoes the dual case that
        // came before.
        model.setMainVideoURL(c.dual ? std::optional(mac) : std::nullopt);
        model.setVideoSize(c.videoSize);
        EXPECT_TRUE(sidebar->rail()->isVisible()) << c.what;
        EXPECT_EQ(railTitles(), c.sections) << c.what;
        EXPECT_EQ(cardTitles(), c.sections) << c.what << ": a card for every rail entry";
    }
    for (SidebarRailButton* button : sidebar->rail()->visibleButtons()) {
        // Every visible rail button is 36 x 34 and the rail is 56 wide.
        EXPECT_EQ(button->size(), QSize(36, 34));
    }
    EXPECT_EQ(sidebar->rail()->width(), 56);
    model.setMainVideoURL(std::nullopt);
    model.setVideoSize({1920, 1080});
    // Lets queued layout and paint events run so the screenshot shows the settled sidebar.
    testing::spinEventLoop(std::chrono::milliseconds(50));
    testing::saveScreenshot(&column, "editor_sidebar");
}

TEST_F(EditorSidebarTest, ASelectionShowsItsInspectorCardsInPlaceOfTheSections) {
    const Annotation text = annotation(AnnotationType::text, 1, 2);
    model.setAnnotations({text});
    const TimelineClip first = testing::clip(0, 5), second = testing::clip(5, 10);
    using Kind = SidebarCardID::Kind;
    struct Case {
        const char* what;
        std::function<void()> select;
        std::vector<Kind> cards;  // empty: see `rail`
        bool rail;
    };
    // A lone clip has no clip card and leaves the sections showing. A second clip makes the
    // selection inspectable. A segment and an annotation together show two cards, segment first.
    const Case cases[] = {
        {"a segment", [&] { model.setSelectedSegment(testing::segment(SegmentType::zoom, 1, 2)); }, {Kind::segment}, false},
        {"the only clip", [&] { model.setTimelineClips({first}); model.setSelectedClip(first); }, {}, true},
        {"one of two clips", [&] { model.setTimelineClips({first, second}); model.setSelectedClip(second); },
         {Kind::clip}, false},
        {"a segment and an annotation",
         [&] {
             model.setSelectedSegment(testing::segment(SegmentType::trim, 1, 2));
             model.setSelectedAnnotationID(text.id);
         },
         {Kind::segment, Kind::annotation}, false},
        // Nothing to inspect: the sections stay in view.
        {"a marker alone", [&] { model.setSelectedMarkerID(QUuid::createUuid()); }, {}, true},
        {"an annotation that is gone", [&] { model.setSelectedAnnotationID(QUuid::createUuid()); }, {}, true},
    };
    for (const Case& c : cases) {
        // Every selection and the clip list are cleared before each case, so no case inherits
        // state from the one before.
        model.setSelectedSegment(std::nullopt);
        model.setSelectedClip(std::nullopt);
        model.setSelectedAnnotationID(std::nullopt);
        model.setSelectedMarkerID(std::nullopt);
        model.setTimelineClips({});
        c.select();
        EXPECT_EQ(sidebar->rail()->isVisible(), c.rail) << c.what;
        std::vector<SidebarCard*> expected;
        for (const Kind kind : c.cards) expected.push_back(sidebar->card({kind}));
        if (c.rail) {
            // No video size is set in this test, which counts as landscape, so the six landscape
            // sections are expected.
            EXPECT_EQ(sidebar->visibleCards().size(), 6u) << c.what << ": as if nothing were selected";
        } else {
            EXPECT_EQ(sidebar->visibleCards(), expected) << c.what;
        }
    }
    EXPECT_TRUE(sidebar->exportButton()->isVisible()) << "the Export button stays above every selection";
    model.setSelectedMarkerID(std::nullopt);
    model.setSelectedAnnotationID(text.id);
    // With the marker cleared, the stored text annotation is selected again, so its inspector is
    // titled for text.
    EXPECT_EQ(sidebar->annotationInspector()->title()->text(), "Text Properties");
    testing::spinEventLoop(std::chrono::milliseconds(50));
    testing::saveScreenshot(&column, "editor_sidebar_text_inspector");
}

TEST_F(EditorSidebarTest, AnIPhoneRecordingHasTapEffectsWhereTheRailKeepsTheCursor) {
    MouseTrackData track;
    track.sourceKind = MouseTrackSourceKind::iosDevice;
    model.setMouseTrackData(track);
    SidebarCard* cursor = sidebar->card(SidebarCardID::of(SidebarNavSection::cursor));
    EXPECT_EQ(cursor->title(), "Tap Effects");
    EXPECT_EQ(cursor->symbol(), "hand.tap");
    EXPECT_EQ(sidebar->rail()->button(SidebarNavSection::cursor)->toolTip(), "Cursor & Click");
    model.setMouseTrackData(std::nullopt);
    EXPECT_EQ(cursor->title(), "Cursor & Click");
    EXPECT_EQ(cursor->symbol(), "cursorarrow");
}

TEST_F(EditorSidebarTest, ARailClickHighlightsAtOnceAndScrollsItsCardToTheTopInAQuarterSecond) {
    model.setVideoSize({1920, 1080});
    QScrollBar* bar = sidebar->scrollArea()->verticalScrollBar();
    // The column is 640 tall, so the landscape cards must overflow it before any scrolling can be
    // measured.
    ASSERT_TRUE(testing::waitUntil([&] { return bar->maximum() > 0; })) << "the cards are taller than the column";
    // Panels whose height follows their width settle in a second layout pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // From here on, animations advance only by the milliseconds passed to step, which makes the
    // quarter-second scroll measurable as 125 + 125 ms.
    SteppedAnimationDriver clock;
    SidebarRailButton* sound = sidebar->rail()->button(SidebarNavSection::sound);

    QTest::mouseClick(sound, Qt::LeftButton);
    EXPECT_EQ(view.sidebarNavSelection(), SidebarNavSection::sound);
    EXPECT_TRUE(sound->isHighlighted());
    EXPECT_FALSE(sidebar->rail()->button(SidebarNavSection::background)->isHighlighted());
    const int start = bar->value();
    // Cards near the bottom cannot reach the top, so the target is the card's offset clamped to
    // the scroll bar's maximum.
    const int target = std::min(sidebar->card(SidebarCardID::of(SidebarNavSection::sound))->y(), bar->maximum());
    ASSERT_GT(target, start);
    clock.step(125);
    EXPECT_GT(bar->value(), start);
    EXPECT_LT(bar->value(), target) << "still on its way halfway through";
    clock.step(125);
    EXPECT_EQ(bar->value(), target);
    // The top-edge check applies only when the card's offset was not clamped.
    if (target < bar->maximum()) { EXPECT_EQ(cardTop(SidebarNavSection::sound), 0); }

    QTest::mouseClick(sidebar->rail()->button(SidebarNavSection::cursor), Qt::LeftButton);
    // A full 250 ms completes the scroll to the Cursor card.
    clock.step(250);
    EXPECT_EQ(cardTop(SidebarNavSection::cursor), 0) << "its top edge meets the top of the visible area";

    // Scrolling by hand moves no highlight; the highlight outlives a selection.
    bar->setValue(0);
    EXPECT_EQ(view.sidebarNavSelection(), SidebarNavSection::cursor);
    // Selecting and then clearing a marker swaps the rail out and back in, and the Cursor
    // highlight has to survive that.
    model.setSelectedMarkerID(QUuid::createUuid());
    model.setSelectedMarkerID(std::nullopt);
    EXPECT_TRUE(sidebar->rail()->button(SidebarNavSection::cursor)->isHighlighted());
}

TEST_F(EditorSidebarTest, PlaybackRefreshesBuildNothingAndWriteNothing) {
    std::vector<Annotation> annotations;
    // 500 text annotations, 0.1 s apart and each 2 s long, so many overlap the playhead at every
    // tick.
    for (int i = 0; i < 500; ++i) annotations.push_back(annotation(AnnotationType::text, i * 0.1, i * 0.1 + 2));
    model.setAnnotations(annotations);
    model.setSelectedAnnotationID(annotations[250].id);
    // Every QObject under the column is counted, so any widget created or deleted during playback
    // changes the count.
    const auto objects = column.findChildren<QObject*>().size();
    const std::vector<Annotation> before = model.annotations();
    // Sixty ticks across the first second stand in for frame-by-frame playback updates.
    for (int tick = 0; tick < 60; ++tick) model.setCurrentTime(tick / 60.0);
    EXPECT_EQ(column.findChildren<QObject*>().size(), objects);
    EXPECT_EQ(model.annotations().size(), before.size());
    EXPECT_EQ(model.annotations()[250].text, before[250].text);
}

}  // namespace
}  // namespace kestrova
