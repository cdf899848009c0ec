/*
 * Covers the onboarding permission widgets. PermissionStepCard is checked for its badge, chips,
 * visible parts and callbacks under each PermissionStepCardState and granted flag, and for its
 * painted fill and border under light and dark palettes. The hero card's texts come from
 * setCounts, the progress card's fraction and bar from setProgress. The completion card's rows and
 * path label are checked, as is a section header that must wrap. sampleStep builds one microphone
 * step that tests then adjust. Painted colours are predicted with OnboardingPalette and composited
 * with `over` onto the black host that cardOverBlack provides.
 */
#include "onboarding_fixture.h"
#include "settings/onboarding_palette.h"
#include "settings/permission_section_header.h"
#include "settings/permission_step_card.h"
#include "settings/permissions_completion_card.h"
#include "settings/permissions_hero_card.h"
#include "settings/setup_progress_card.h"
#include "settings/symbol_label.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {
namespace {

using State = PermissionStepCardState;

PermissionSetupStep sampleStep(bool granted, bool required = true) {
    PermissionSetupStep step;
    step.kind = PermissionStepKind::microphone;
    step.isRequired = required;
    step.summary = QStringLiteral("Required when recording microphone voice while screen recording.");
    step.systemLocation = QStringLiteral("Privacy & Security > Microphone");
    // Two identical instruction texts check that numbering counts every line rather than distinct
    // ones.
    step.instructions = {QStringLiteral("First."), QStringLiteral("Again."), QStringLiteral("Again.")};
    step.isGranted = granted;
    step.primaryActionTitle = QStringLiteral("Request Access");
    step.tertiaryActionTitle = QStringLiteral("Open Settings");
    return step;
}

TEST(PermissionStepCard, ShowsEachStateAndCollapsesOnceGranted) {
    struct Case {
        const char* name;
        bool granted, required;
        State state;
        QString badge, badgeSymbol, requirement, chip;
    };
    // The badge shows a number only for active and up-next steps that are not granted, and a
    // granted step shows a checkmark in any state. The state chip reads "Step N" when active, the
    // requirement when up next, and "Ready" when completed.
    const std::vector<Case> cases = {
        {"active", false, true, State::active(2), "2", "", "Required", "Step 2"},
        {"up next", false, true, State::upNext(3), "3", "", "Required", "Required"},
        {"completed, not granted", false, true, State::completed(), "", "", "Required", "Ready"},
        {"optional", false, false, State::optional(), "", "mic", "Optional", "Optional"},
        {"granted, active", true, true, State::active(1), "", "checkmark", "Required", "Step 1"},
        {"granted, up next", true, true, State::upNext(4), "", "checkmark", "Required", "Required"},
        {"granted, optional", true, false, State::completed(), "", "checkmark", "Optional", "Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermissionSetupStep step = sampleStep(c.granted, c.required);
        // An action is set so that the tertiary title gets a working button.
        step.tertiaryAction = [] {};
        PermissionStepCard card(step, c.state);
        // The card is sized at width 700 to its own height hint and shown, since isVisible is only
        // true for shown widgets.
        card.resize(700, card.sizeHint().height());
        card.show();
        EXPECT_EQ(card.badgeText(), c.badge);
        EXPECT_EQ(card.badgeSymbol(), c.badgeSymbol);
        EXPECT_EQ(card.requirementChipText(), c.requirement);
        EXPECT_EQ(card.stateChipText(), c.chip);
        // The details and buttons follow the granted flag, not the state, so the completed but
        // ungranted case still shows them.
        EXPECT_EQ(card.details()->isVisible(), !c.granted);
        EXPECT_EQ(card.primaryButton()->isVisible(), !c.granted);
        EXPECT_EQ(card.grantedNote()->isVisible(), c.granted);
        if (c.granted) {
            EXPECT_EQ(card.grantedNote()->text(),
                      c.required ? "Required access is ready." : "Optional access is enabled.");
        }
    }
}

TEST(PermissionStepCard, NumbersInstructionsAndCallsTheStepsActions) {
    int primary = 0;
    int tertiary = 0;
    PermissionSetupStep step = sampleStep(false);
    step.footnote = QStringLiteral("A note.");
    step.primaryAction = [&] { ++primary; };
    step.tertiaryAction = [&] { ++tertiary; };
    PermissionStepCard card(step, State::active(1));
    card.show();
    // Numbers run 1 to 3 even though two of the texts are the same.
    EXPECT_EQ(card.instructionNumbers(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(card.instructionTexts(), (QStringList{"First.", "Again.", "Again."}));
    EXPECT_TRUE(card.footnoteLabel()->isVisible());
    EXPECT_TRUE(card.footnoteLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(card.primaryButton()->text(), "Request Access");
    EXPECT_EQ(card.tertiaryButton()->text(), "Open Settings");
    card.primaryButton()->click();
    card.tertiaryButton()->click();
    EXPECT_EQ(primary, 1);
    EXPECT_EQ(tertiary, 1);

    // A title without an action (and no footnote, no instructions) leaves
    // the location with the primary button alone.
    step.tertiaryAction = nullptr;
    step.footnote.reset();
    step.instructions.clear();
    // The same card is reused, so setStep must remove old instruction rows and hide parts the new
    // step lacks.
    card.setStep(step, State::active(1));
    EXPECT_TRUE(card.instructionNumbers().isEmpty());
    EXPECT_FALSE(card.footnoteLabel()->isVisible());
    // The tertiary button is hidden because its title has no action.
    EXPECT_FALSE(card.tertiaryButton()->isVisible());
    EXPECT_TRUE(card.primaryButton()->isVisible());

    // An action that replaces the card's step while it runs.
    step.primaryAction = [&] { card.setStep(sampleStep(true), State::completed()); };
    card.setStep(step, State::active(1));
    // The click handler replaces the step while the button's own signal is still running. The card
    // must stay usable, and the granted note shows afterwards.
    card.primaryButton()->click();
    EXPECT_TRUE(card.grantedNote()->isVisible());
}

// The card drawn over black, so that the shadow below it adds nothing.
QImage cardOverBlack(PermissionStepCard& card, const QPalette& palette) {
    // The host's window colour is black, so every pixel the card leaves uncovered reads black.
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette black = palette;
    black.setColor(QPalette::Window, Qt::black);
    host.setPalette(black);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    card.setParent(&host);
    card.setPalette(palette);
    layout->addWidget(&card);
    host.resize(700, card.sizeHint().height());
    host.show();
    const QImage image = host.grab().toImage();
    // The card is detached before returning, because the host's destructor would otherwise delete
    // the caller's card.
    card.setParent(nullptr);
    return image;
}

// Blends a translucent colour onto an opaque one using top × a + bottom × (1 − a) per channel. For
// example, white at alpha 0.1 over black gives 0.1, about 26 of 255.
QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// Only red, green and blue are compared. Alpha is ignored because the grabbed host is opaque.
void expectNear(const QColor& actual, const QColor& expected, int tolerance, const char* what) {
    EXPECT_LE(std::abs(actual.red() - expected.red()), tolerance) << what;
    EXPECT_LE(std::abs(actual.green() - expected.green()), tolerance) << what;
    EXPECT_LE(std::abs(actual.blue() - expected.blue()), tolerance) << what;
}

TEST(PermissionStepCard, DrawsItsRoundedFillAndStateBorderPerScheme) {
    for (const QPalette& system : {testing::lightPalette(), testing::darkPalette()}) {
        for (const State state : {State::active(1), State::upNext(2)}) {
            PermissionStepCard card(sampleStep(false), state);
            const QImage image = cardOverBlack(card, system);
            const OnboardingPalette palette(system);
            const bool active = state.kind == State::Kind::active;
            // The expected fill is the palette's card fill blended onto the black host.
            const QColor fill = over(palette.cardFill(active), Qt::black);
            // Inside, right of the buttons and below the chips: the fill alone.
            expectNear(image.pixelColor(image.width() - 30, image.height() - 12), fill, 2, "fill");
            // The top edge, away from the corners: the border over the fill.
            expectNear(image.pixelColor(image.width() / 2, 0), over(palette.cardStroke(state, active), fill), 3,
                       "border");
            // The corner radius of 24 leaves the corner pixel uncovered.
            expectNear(image.pixelColor(1, 1), Qt::black, 2, "corner");
        }
    }
}

TEST(OnboardingHeroCard, TitleSentenceSymbolAndCounts) {
    struct Case {
        bool ready;
        int optionalTotal;
        QString symbol, title, sentence;
    };
    const std::vector<Case> cases = {
        {true, 0, "checkmark.seal.fill", "Kestrova is ready", "All required setup is complete. You can enter the app now."},
        {false, 0, "lock.shield.fill", "Set up Kestrova", "Grant all required permissions to continue into Kestrova."},
        {true, 1, "checkmark.seal.fill", "Kestrova is ready",
         "Core setup is complete. You can enter the app now, or enable optional capture features below."},
        {false, 1, "lock.shield.fill", "Set up Kestrova",
         "Grant all required permissions first. Optional capture features can be enabled now or later."},
    };
    PermissionsHeroCard hero;
    hero.show();
    for (const Case& c : cases) {
        // The card trusts `isReady`, whatever the counts say.
        hero.setCounts(4, 6, 0, c.optionalTotal, c.ready);
        EXPECT_EQ(hero.statusSymbol(), c.symbol);
        EXPECT_EQ(hero.title(), c.title);
        EXPECT_EQ(hero.sentence(), c.sentence);
        EXPECT_EQ(hero.requiredCount()->text(), "4 of 6 required ready");
        // The optional count is shown only when there is at least one optional step.
        EXPECT_EQ(hero.optionalCount()->isVisible(), c.optionalTotal > 0);
    }
    // After the last case the optional count reads 0 of 1.
    EXPECT_EQ(hero.optionalCount()->text(), "0 of 1 optional enabled");
}

TEST(SetupProgressCard, FractionAndBar) {
    SetupProgressCard progress;
    progress.setProgress(QStringLiteral("Camera"), 2, 6);
    EXPECT_EQ(progress.currentStepTitle(), "Camera");
    EXPECT_EQ(progress.fraction(), "2/6");
    EXPECT_DOUBLE_EQ(progress.barFraction(), 2.0 / 6.0);
    progress.setProgress(QStringLiteral("Ready"), 0, 0);
    // With a total of 0 the fraction reads "0/0" and the bar stays at 0 instead of dividing by
    // zero.
    EXPECT_EQ(progress.fraction(), "0/0");
    EXPECT_EQ(progress.barFraction(), 0);
    progress.setProgress(QStringLiteral("Ready"), 6, 6);
    EXPECT_EQ(progress.barFraction(), 1);
}

TEST(PermissionsCompletionCard, SixGrantedRowsAndTheSelectablePath) {
    const QString path = QStringLiteral("/home/ada/Kestrova Projects/../odd path");
    // The path, with its ".." and spaces, must appear exactly as given, without normalising.
    PermissionsCompletionCard card(path);
    EXPECT_EQ(card.rowTitles(), (QStringList{"Screen Recording", "Camera", "Microphone", "Accessibility",
                                             "Input Monitoring", "Projects Folder"}));
    EXPECT_EQ(card.rowStatuses(), QStringList(6, QStringLiteral("Granted")));
    EXPECT_EQ(card.pathLabel()->text(), path);
    EXPECT_TRUE(card.pathLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Either the requested font or the font actually resolved may report the fixed pitch.
    EXPECT_TRUE(card.pathLabel()->font().fixedPitch() || QFontInfo(card.pathLabel()->font()).fixedPitch());
    for (const QLabel* label : card.findChildren<QLabel*>()) {
        // The path is the only selectable label on the card.
        if (label != card.pathLabel()) { EXPECT_FALSE(label->textInteractionFlags() & Qt::TextSelectableByMouse); }
    }
}

TEST(PermissionSectionHeader, ALongSubtitleWrapsInsteadOfWidening) {
    const QString subtitle = QStringLiteral(
        "Enable now for additional features, or set them up later when you use those features.");
    PermissionSectionHeader header(QStringLiteral("Optional"), subtitle);
    header.setFixedWidth(180);
    header.show();
    EXPECT_EQ(header.subtitle(), subtitle);
    // A label more than two lines tall shows that the text wrapped to at least three lines within
    // the fixed width of 180.
    EXPECT_GT(header.subtitleLabel()->height(), 2 * header.subtitleLabel()->fontMetrics().height());
}

}  // namespace
}  // namespace kestrova
