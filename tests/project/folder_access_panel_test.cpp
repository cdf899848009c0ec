/*
 * Tests that showFolderAccessPanel opens a modal QFileDialog carrying the request's title, button
 * text, message and starting folder. It returns the folder picked, or std::nullopt when the dialog
 * is cancelled. The dialog blocks in its own modal loop, so whenPanelShows must be armed before
 * each call; its timer runs inside that loop and answers the dialog.
 */
#include "project_widgets/folder_access_panel.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace kestrova {
namespace {

// Runs `answer` on the folder panel once it is up.
void whenPanelShows(std::function<void(QFileDialog&)> answer) {
    // Polling is needed because showFolderAccessPanel does not return until the dialog closes. The
    // timer keeps firing every 10 ms until a QFileDialog becomes the active modal widget.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // deleteLater rather than delete, because the timer is the sender of the timeout being
            // handled here. Each poll answers at most one dialog.
            poll->deleteLater();
            answer(*panel);
        }
    });
    poll->start();
}

TEST(FolderAccessPanel, ShowsTheRequestAndReturnsTheChosenFolderOrNone) {
    testing::ScopedXdgHome home;
    const std::filesystem::path start = home.root() / "start";
    std::filesystem::create_directories(start / "chosen");
    const FolderAccessRequest request{QStringLiteral("Grant Folder Access"), QStringLiteral("Grant Access"),
                                      QStringLiteral("Please select your Home folder."), start};

    QString title, prompt, message, directory;
    // Reads everything the dialog shows, then selects the "chosen" subfolder and presses Open, so
    // the call below should return that path.
    whenPanelShows([&](QFileDialog& panel) {
        title = panel.windowTitle();
        QPushButton* open = panel.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        prompt = open->text();
        message = panel.findChild<QLabel*>(QStringLiteral("folderAccessMessage"))->text();
        directory = panel.directory().absolutePath();
        panel.selectFile(QString::fromStdString((start / "chosen").string()));
        open->click();
    });
    EXPECT_EQ(showFolderAccessPanel(request), start / "chosen");
    EXPECT_EQ(title, "Grant Folder Access");
    EXPECT_EQ(prompt, "Grant Access");
    EXPECT_EQ(message, "Please select your Home folder.");
    EXPECT_EQ(directory, QString::fromStdString(start.string()));

    // A new poll is needed because the first one deleted itself. Rejecting the dialog stands for a
    // cancel, which must yield no folder.
    whenPanelShows([](QFileDialog& panel) { panel.reject(); });
    EXPECT_EQ(showFolderAccessPanel(request), std::nullopt);
}

}  // namespace
}  // namespace kestrova
