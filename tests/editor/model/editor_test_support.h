#pragma once

#include "editor/model/editor_view_model.h"
#include "platform/media/media_player.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestrova::testing {

// A player on `file` that has read its file and shows its first frame.
inline std::shared_ptr<platform::MediaPlayer> readyPlayer(const std::filesystem::path& file,
                                                          std::unique_ptr<platform::AudioOutput> audio = nullptr) {
    auto player = std::make_shared<platform::MediaPlayer>(file, std::move(audio));
    EXPECT_TRUE(waitUntil([&] { return player->status() != platform::MediaPlayer::Status::loading; }));
    EXPECT_EQ(player->status(), platform::MediaPlayer::Status::ready) << player->errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([&] { return player->currentFrame().isValid(); }));
    return player;
}

// Waits until a seek of `player` has landed within a frame of `time`.
inline bool playerReaches(const platform::MediaPlayer& player, double time, double within = 0.05) {
    return waitUntil([&] { return std::abs(player.currentTime() - time) < within; }, std::chrono::seconds(3));
}

inline EditSegment segment(SegmentType type, double start, double end) {
    EditSegment s;
    s.id = QUuid::createUuid();
    s.type = type;
    s.startTime = start;
    s.endTime = end;
    return s;
}

inline TimelineClip clip(double start, double end, double speed = 1) {
    TimelineClip c;
    c.id = QUuid::createUuid();
    c.startTime = start;
    c.endTime = end;
    c.speed = speed;
    return c;
}

}  // namespace kestrova::testing
