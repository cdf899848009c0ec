/*
 * Tests the mouse track record: position lookup with interpolation and holding at the ends,
 * cursor-shape lookup, Gaussian-weighted smoothing, resolving the automatic cursor style, the JSON
 * side file's layout and round trip, strict decoding and how the writer handles non-finite values.
 * The sample and track helpers build fixtures, and every track made with track carries a 1920 by
 * 1080 frame. Tests that write files use ScopedXdgHome so that every path lands under a scratch
 * root.
 */
#include "records/mouse_track_data.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace kestrova {
namespace {

// Fields go in the order timestamp, position, shape; leaving the shape out gives a sample with no
// recorded shape, which the writer then leaves out of the file.
MousePositionSample sample(double t, double x, double y,
                           std::optional<MouseCursorShape> shape = std::nullopt) {
    return {t, QPointF(x, y), shape};
}

// The fixed frame size lets encoded documents carry frameWidth and frameHeight; the round trip
// checks that 1920 comes back.
MouseTrackData track(std::vector<MousePositionSample> samples) {
    MouseTrackData data;
    data.positions = std::move(samples);
    data.frameWidth = 1920;
    data.frameHeight = 1080;
    return data;
}

TEST(MouseTrackData, PositionInterpolatesAndHoldsAtTheEnds) {
    // A default track has no positions, so all three lookups return an empty optional rather than
    // a point.
    const MouseTrackData empty;
    EXPECT_FALSE(empty.position(1));
    EXPECT_FALSE(empty.cursorShape(1));
    EXPECT_FALSE(empty.smoothedPosition(1, 0.12));

    // The storage past the one sample still holds a dropped one, as after a
    // trim; a time that is not a number must not reach it.
    MouseTrackData one = track({sample(1, 5, 6, MouseCursorShape::iBeam), sample(2, 500, 600)});
    one.positions.pop_back();
    // Times before, at and after the single sample, and NaN, all give that sample, with its shape.
    for (double t : {-1.0, 1.0, 3.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(one.position(t), QPointF(5, 6));
        EXPECT_EQ(one.cursorShape(t), MouseCursorShape::iBeam);
    }

    const MouseTrackData data =
        track({sample(0, 0, 0), sample(1, 100, 50), sample(2, 300, 50), sample(3, 300, 250)});
    // Times outside the track clamp to the first and last samples.
    EXPECT_EQ(data.position(-5), QPointF(0, 0));
    EXPECT_EQ(data.position(9), QPointF(300, 250));
    EXPECT_EQ(data.position(2), QPointF(300, 50));  // an interior sample exactly
    // 0.5 is halfway from (0,0) at t=0 to (100,50) at t=1, giving (50,25); at 2.75 the fraction
    // from (300,50) to (300,250) is 0.75, so y = 50 + 0.75 * 200 = 200.
    EXPECT_EQ(data.position(0.5), QPointF(50, 25));
    EXPECT_EQ(data.position(2.75), QPointF(300, 200));
    // A quarter of the way from (0,0) to (10,20) gives (2.5,5).
    EXPECT_EQ(track({sample(0, 0, 0), sample(1, 10, 20)}).position(0.25), QPointF(2.5, 5));

    // Samples closer than a millisecond are not interpolated.
    const MouseTrackData close = track({sample(0, 0, 0), sample(1, 10, 10), sample(1.0005, 90, 90), sample(2, 0, 0)});
    // 1.0002 lies between samples 0.0005 s apart; the expected result is the earlier sample, with
    // no blend toward (90,90).
    EXPECT_EQ(close.position(1.0002), QPointF(10, 10));
}

TEST(MouseTrackData, CursorShapeIsTheLatestSampleAtOrBefore) {
    const MouseTrackData data = track({sample(0.9, 0, 0, MouseCursorShape::arrow),
                                       sample(1.0, 0, 0, MouseCursorShape::iBeam),
                                       sample(1.1, 0, 0, MouseCursorShape::arrow), sample(1.2, 0, 0)});
    // 1.05 lies between iBeam at 1.0 and arrow at 1.1, and the earlier sample wins.
    EXPECT_EQ(data.cursorShape(1.05), MouseCursorShape::iBeam);
    EXPECT_EQ(data.cursorShape(1.1), MouseCursorShape::arrow);
    EXPECT_EQ(data.cursorShape(1.15), MouseCursorShape::arrow);
    // The last sample has no shape, so at 1.2 the result is nullopt, not the arrow inherited from
    // before.
    EXPECT_EQ(data.cursorShape(1.2), std::nullopt);
    // 0.1 comes before every sample, yet the first sample's arrow is returned, just as position
    // holds at the start.
    EXPECT_EQ(data.cursorShape(0.1), MouseCursorShape::arrow);

    const MouseTrackData two = track({sample(1.0, 0, 0, MouseCursorShape::iBeam), sample(2.0, 0, 0)});
    // 1.9 is nearer the shapeless sample at 2.0, yet iBeam is reported, so the shape is never
    // taken from the nearer or the later sample.
    EXPECT_EQ(two.cursorShape(1.9), MouseCursorShape::iBeam);
}

TEST(MouseTrackData, SmoothedPositionWeighsTheInclusiveWindow) {
    const MouseTrackData data = track({sample(0.88, 100, 0), sample(1.0, 200, 10), sample(1.12, 400, 20),
                                       sample(1.2, 1000, 1000)});
    // No window: the interpolated position.
    EXPECT_EQ(data.smoothedPosition(1.06, 0), data.position(1.06));
    // A negative window is handled like a zero one.
    EXPECT_EQ(data.smoothedPosition(1.06, -1), data.position(1.06));

    // w = 0.12 gives sigma 0.06; the samples at exactly t - w and t + w take part.
    const double edge = std::exp(-(0.12 * 0.12) / (2 * 0.06 * 0.06));
    // At t=1.0 the window 0.12 covers the samples at 0.88, 1.0 and 1.12, while 1.2 is outside; the
    // centre weighs 1 and each edge exp(-0.0144/0.0072) = exp(-2), about 0.135.
    const auto smoothed = data.smoothedPosition(1.0, 0.12);
    ASSERT_TRUE(smoothed);
    const double weights = 1 + 2 * edge;
    // x = (200 + 0.135 * 100 + 0.135 * 400) / 1.271, about 210.6.
    EXPECT_NEAR(smoothed->x(), (200 + edge * 100 + edge * 400) / weights, 1e-9);
    EXPECT_NEAR(smoothed->y(), (10 + edge * 0 + edge * 20) / weights, 1e-9);

    // A window without samples falls back to interpolation.
    const MouseTrackData sparse = track({sample(0, 0, 0), sample(10, 100, 0)});
    // The window [4.5, 5.5] holds no sample, so the result is the linear midpoint (50,0).
    EXPECT_EQ(sparse.smoothedPosition(5, 0.5), QPointF(50, 0));
}

TEST(ResolveAutoCursorStyle, FollowsTheRecordedShapeAndTyping) {
    const MouseTrackData empty;
    KeyboardTrackData typing;
    typing.events = {KeyboardEvent{QUuid::createUuid(), 1.0, {"H"}, 0.5}};

    // Any style other than automatic is returned unchanged, even while typing.
    EXPECT_EQ(resolveAutoCursorStyle(CursorStyle::pointer, &typing, empty, 1.5), CursorStyle::pointer);
    EXPECT_EQ(resolveAutoCursorStyle(CursorStyle::automatic, nullptr, empty, 1.5), CursorStyle::bigArrow);
    // With the keystroke at 1.0, time 1.5 counts as typing and gives iBeam, while at 2.2 the style
    // falls back to bigArrow.
    EXPECT_EQ(resolveAutoCursorStyle(CursorStyle::automatic, &typing, empty, 1.5), CursorStyle::iBeam);
    EXPECT_EQ(resolveAutoCursorStyle(CursorStyle::automatic, &typing, empty, 2.2), CursorStyle::bigArrow);

    const std::vector<std::pair<MouseCursorShape, CursorStyle>> shapes = {
        {MouseCursorShape::iBeam, CursorStyle::iBeam},
        {MouseCursorShape::pointingHand, CursorStyle::pointer},
        {MouseCursorShape::crosshair, CursorStyle::crosshair},
        {MouseCursorShape::arrow, CursorStyle::iBeam},  // typing just before
    };
    // Each recorded shape maps to its style, except that an arrow while typing at 1.5 still gives
    // iBeam.
    for (const auto& [shape, style] : shapes) {
        EXPECT_EQ(resolveAutoCursorStyle(CursorStyle::automatic, &typing, track({sample(0, 0, 0, shape)}), 1.5),
                  style);
    }
    // The same arrow without a keyboard track gives bigArrow, which shows that the iBeam above
    // came from the typing.
    EXPECT_EQ(resolveAutoCursorStyle(CursorStyle::automatic, nullptr,
                                     track({sample(0, 0, 0, MouseCursorShape::arrow)}), 1.5),
              CursorStyle::bigArrow);
}

TEST(MouseTrackData, SideFileRoundTripsWithFlatPoints) {
    testing::ScopedXdgHome home;
    MouseTrackData data = track({sample(0.1, 12.5, 7, MouseCursorShape::pointingHand), sample(1.0 / 3.0, -4, 2000)});
    data.clicks = {{0.2, QPointF(12.5, 7), false}};
    data.sourceKind = MouseTrackSourceKind::iosDevice;

    // The side file sits beside the video, with _mouse.json added to its stem.
    EXPECT_EQ(MouseTrackData::sideFileURL("/v/Recording.mp4"), std::filesystem::path("/v/Recording_mouse.json"));
    const auto file = MouseTrackData::sideFileURL(home.root() / "Recording.mp4");
    data.write(file);

    QFile raw(QString::fromStdString(file.string()));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    const auto json = nlohmann::json::parse(text.toStdString());
    // Positions are flat objects with x and y beside the timestamp, and the shape is written as
    // its name string.
    EXPECT_EQ(json["positions"][0], nlohmann::json::parse(
                                        R"({"timestamp":0.1,"x":12.5,"y":7,"cursorShape":"pointingHand"})"));
    EXPECT_FALSE(json["positions"][1].contains("cursorShape"));  // absent, never null
    EXPECT_EQ(json["sourceKind"], "iosDevice");
    // A newline in the output shows that the writer does not put everything on one line.
    EXPECT_TRUE(text.contains('\n'));

    const MouseTrackData back = MouseTrackData::read(file);
    ASSERT_EQ(back.positions.size(), 2u);
    EXPECT_EQ(back.positions[0].position, QPointF(12.5, 7));
    EXPECT_EQ(back.positions[0].cursorShape, MouseCursorShape::pointingHand);
    // 1/3 compares exactly, so timestamps survive the text round trip with no loss of precision.
    EXPECT_EQ(back.positions[1].timestamp, 1.0 / 3.0);
    EXPECT_EQ(back.positions[1].cursorShape, std::nullopt);
    ASSERT_EQ(back.clicks.size(), 1u);
    EXPECT_FALSE(back.clicks[0].isLeftClick);
    EXPECT_EQ(back.sourceKind, MouseTrackSourceKind::iosDevice);
    EXPECT_EQ(back.frameWidth, 1920);
    // track() never sets sampleRate, so the 60 read back is the default, carried through encode
    // and decode.
    EXPECT_EQ(back.sampleRate, 60);

    // An empty default track encodes and decodes without throwing, and sourceKind stays absent.
    const MouseTrackData emptyBack = MouseTrackData::decoded(MouseTrackData{}.encoded());
    EXPECT_TRUE(emptyBack.positions.empty());
    EXPECT_FALSE(emptyBack.sourceKind);
}

TEST(MouseTrackData, DecodingIsStrict) {
    // base wraps a positions array in an otherwise valid document, and extra adds further
    // top-level members.
    const auto base = [](const char* positions, const char* extra = "") {
        return QByteArray("{\"positions\":") + positions +
               ",\"clicks\":[],\"frameWidth\":10,\"frameHeight\":10,\"sampleRate\":60" + extra + "}";
    };
    // Unknown members, both at the top level and inside a sample, are ignored, and the one
    // position still decodes.
    EXPECT_EQ(MouseTrackData::decoded(base(R"([{"timestamp":1,"x":2,"y":3,"z":4}])", R"(,"unknown":[])"))
                  .positions.size(),
              1u);

    // In order: a top level that is not an object, an unknown shape name, a missing y, a nested
    // position, a null timestamp, a wrongly capitalised sourceKind, a click without isLeftClick, a
    // numeric isLeftClick, a missing frameHeight, and 100,000 unclosed brackets.
    const std::vector<QByteArray> broken = {
        "[]",
        base(R"([{"timestamp":1,"x":2,"y":3,"cursorShape":"hand"}])"),
        base(R"([{"timestamp":1,"x":2}])"),
        base(R"([{"timestamp":1,"position":{"x":2,"y":3}}])"),
        base(R"([{"timestamp":null,"x":2,"y":3}])"),
        base("[]", R"(,"sourceKind":"Screen")"),
        R"({"positions":[],"clicks":[{"timestamp":1,"x":2,"y":3}],"frameWidth":10,"frameHeight":10,"sampleRate":60})",
        R"({"positions":[],"clicks":[{"timestamp":1,"x":2,"y":3,"isLeftClick":1}],"frameWidth":10,"frameHeight":10,"sampleRate":60})",
        R"({"positions":[],"clicks":[],"frameWidth":10,"sampleRate":60})",
        base("[]", (",\"deep\":" + std::string(100'000, '[')).c_str()),
    };
    for (const QByteArray& text : broken) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(MouseTrackData::decoded(text), TrackFileException);
    }
}

TEST(MouseTrackData, WriterLeavesOutNonFiniteEntriesAndKeepsTheRest) {
    testing::ScopedXdgHome home;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    MouseTrackData data = track({sample(0, 1, 1), sample(0.5, nan, 1), sample(inf, 2, 2), sample(1, 3, 3)});
    data.clicks = {{0.2, QPointF(1, -inf), true}, {0.3, QPointF(4, 4), true}};
    // encoded rejects the whole track if any value is non-finite, while write below drops the bad
    // entries instead.
    EXPECT_THROW(data.encoded(), TrackFileException);

    const auto file = home.root() / "Broken_mouse.json";
    ::testing::internal::CaptureStdout();
    data.write(file);
    const std::string logged = ::testing::internal::GetCapturedStdout();
    // The NaN x and the infinite timestamp are the 2 samples, and the infinite y is the 1 click,
    // counted in the message on stdout.
    EXPECT_NE(logged.find("Left out non-finite entries: 2 samples, 1 clicks"), std::string::npos) << logged;

    const MouseTrackData back = MouseTrackData::read(file);
    ASSERT_EQ(back.positions.size(), 2u);
    // The surviving samples keep their order, (1,1) then (3,3).
    EXPECT_EQ(back.positions[1].position, QPointF(3, 3));
    ASSERT_EQ(back.clicks.size(), 1u);
    EXPECT_EQ(back.clicks[0].position, QPointF(4, 4));

    // A valid track is written unchanged and without a diagnostic.
    const MouseTrackData valid = track({sample(0, 1, 1)});
    ::testing::internal::CaptureStdout();
    valid.write(file);
    EXPECT_TRUE(::testing::internal::GetCapturedStdout().empty());
    QFile raw(QString::fromStdString(file.string()));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // For a valid track the file's bytes equal encoded(), so write adds nothing.
    EXPECT_EQ(raw.readAll(), valid.encoded());

    // Non-finite frame sizes cannot be repaired: no file is left.
    MouseTrackData badFrame = valid;
    badFrame.frameWidth = nan;
    const auto other = home.root() / "Other_mouse.json";
    // A NaN frame width is not an entry that can be dropped, so write throws and creates nothing
    // at the destination.
    EXPECT_THROW(badFrame.write(other), TrackFileException);
    EXPECT_FALSE(std::filesystem::exists(other));
}

}  // namespace
}  // namespace kestrova
