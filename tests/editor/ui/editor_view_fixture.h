#pragma once

// An editor window on a generated recording, in a private home: the real
// view model and player, a fake save panel, a fake full screen (no window
// manager runs under Xvfb) and a recorded file manager (also the desktop's
// own when asked).

#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"
#include "platform/media/media_player.h"
#include "platform/shell/file_manager.h"
#include "platform/shell/window_fullscreen.h"
#include "platform/shell/window_undo_stack.h"
#include "project/editor_project.h"
#include "project/editor_state.h"
#include "records/app_preferences.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"
#include "support/generated_media.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>

namespace kestrova::testing {

class FakeWindowFullscreen : public platform::WindowFullscreen {
public:
    QWidget* keyWindow() const override { return key; }
    bool isFullScreen(const QWidget* window) const override { return fullScreen.count(window) > 0; }
    void toggleFullScreen(QWidget* window) override {
        ++toggles;
        if (!fullScreen.erase(window)) fullScreen.insert(window);
    }

    QWidget* key = nullptr;
    std::set<const QWidget*> fullScreen;
    int toggles = 0;
};

// What the save panel was asked, and what it answers.
struct FakeSavePanel {
    std::vector<platform::SavePanelRequest> requests;
    std::optional<std::filesystem::path> answer;
};

class EditorViewTest : public ::testing::Test {
protected:
    EditorViewTest() : projects(home.root() / "Projects") {
        std::filesystem::create_directories(projects);
        AppPreferences::shared().setDefaultProjectSaveLocation(QString::fromStdString(projects.string()));
    }

    ~EditorViewTest() override {
        delete host;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::filesystem::path file(const std::string& name) const {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }

    // A two-second recording.
    std::filesystem::path recording(const std::string& name, const GeneratedMovie& movie = {}) {
        const std::filesystem::path video = file(name);
        writeGeneratedMovie(video, movie);
        return video;
    }

    // A ten-second recording with the pointer moving and clicking and ⌘C
    // pressed at 2 s, the side files beside it; and a camera video when asked.
    std::filesystem::path trackedRecording(const std::string& name, bool withCamera = false) {
        GeneratedMovie movie;
        movie.frameRate = 10;
        movie.frames = 100;
        const std::filesystem::path video = recording(name, movie);
        clickingMouseTrack(10).write(MouseTrackData::sideFileURL(video));
        KeyboardTrackData keyboard;
        KeyboardEvent copy;
        copy.timestamp = 2;
        copy.keys = {QStringLiteral("⌘"), QStringLiteral("C")};
        keyboard.events = {copy};
        keyboard.write(KeyboardTrackData::sideFileURL(video));
        if (withCamera) {
            std::filesystem::path camera = video;
            camera.replace_filename(video.stem().string() + "_camera.mp4");
            movie.frames = 20;
            writeGeneratedMovie(camera, movie);
        }
        return video;
    }

    static void writeText(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }

    static std::string readText(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A saved package "<name>.kestrova" holding `video` as its main video.
    std::filesystem::path projectPackage(const QString& name, const std::filesystem::path& video,
                                         const EditorState& state = {}) {
        const std::filesystem::path folder = projects / (name + QStringLiteral(".kestrova")).toStdString();
        std::filesystem::create_directories(folder);
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(video.parent_path())) {
            // The video and its side files, as "main".
            const std::string name = entry.path().filename().string();
            if (name.rfind(video.stem().string(), 0) != 0) continue;
            std::filesystem::copy_file(entry.path(), folder / ("main" + name.substr(video.stem().string().size())));
        }
        const EditorProject project = EditorProject::editStateFromEditor(
            QUuid::createUuid(), name, QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc(),
            QStringLiteral("main.mp4"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, state, {});
        std::ofstream(folder / "project.json", std::ios::binary) << project.encode();
        return folder;
    }

    EditorView::Services services() {
        EditorView::Services services = EditorView::Services::system();
        services.savePanel = [this](const platform::SavePanelRequest& request, QWidget*) {
            savePanel.requests.push_back(request);
            return savePanel.answer;
        };
        services.fullscreen = fullscreen;
        services.revealFile = [this](const std::filesystem::path& item) {
            revealed.push_back(item);
            return !revealsThroughDesktop || platform::revealInFileManager(item);
        };
        services.openProjectLibrary = [this] { ++projectLibraryOpenings; };
        services.clock = clock;
        if (readOpeningFiles) services.readOpeningFiles = readOpeningFiles;
        if (playerClock) {
            services.makePlayer = [clock = playerClock](const platform::ReadableFile& file) {
                platform::MediaPlayerOptions options;
                options.monotonicClock = clock;
                return std::make_shared<platform::MediaPlayer>(file, nullptr, options);
            };
        }
        return services;
    }

    // Opens an editor window on `video` and shows it.
    EditorView& open(const std::filesystem::path& video,
                     const std::optional<std::filesystem::path>& projectFolder = std::nullopt,
                     bool allowsInitialAutoZoom = true, QSize size = {1280, 800}) {
        delete host;
        host = new QWidget;
        host->setObjectName(QStringLiteral("editorWindow"));
        platform::attachUndoStack(host);
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new EditorView(video, projectFolder, allowsInitialAutoZoom, services());
        layout->addWidget(view);
        host->resize(size);
        host->show();
        fullscreen->key = host;
        return *view;
    }

    // Waits until the opened recording's duration reached the model.
    bool loaded() const {
        return waitUntil([this] { return view->viewModel().duration() > 0; }, std::chrono::seconds(10));
    }

    ScopedXdgHome home;
    std::filesystem::path projects;
    QTemporaryDir dir;
    std::shared_ptr<FakeWindowFullscreen> fullscreen = std::make_shared<FakeWindowFullscreen>();
    FakeSavePanel savePanel;
    std::vector<std::filesystem::path> revealed;
    // The files shown are handed to the desktop's own file manager too,
    // rather than only recorded as shown.
    bool revealsThroughDesktop = false;
    int projectLibraryOpenings = 0;
    // The model's clock for undo coalescing; none keeps the steady clock.
    std::function<double()> clock;
    // What the window reads when it opens; none reads the files.
    decltype(EditorView::Services::readOpeningFiles) readOpeningFiles;
    // The preview player's monotonic clock, for a silent player whose playing
    // the test steps; none keeps the system's player.
    std::function<double()> playerClock;
    QWidget* host = nullptr;
    EditorView* view = nullptr;
};

}  // namespace kestrova::testing
