#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace kestrova {

// Every persisted enumeration is stored as its text. An enumeration declares
// its texts once, in case order, by specialising EnumTexts:
//
//   template <> struct EnumTexts<ZoomMode> {
//       static constexpr std::array<std::pair<ZoomMode, std::string_view>, 2> table{{
//           {ZoomMode::fixed, "Fixed"}, {ZoomMode::followCursor, "Follow Cursor"}}};
//   };
//
// and gets enumText (enumUtf8 for UTF-8 text), enumFromText (exact, case-sensitive; enumFromUtf8 for
// UTF-8 text) and enumCases.
template <typename E>
struct EnumTexts;

template <typename E>
std::string_view enumUtf8(E value) {
    for (const auto& [candidate, text] : EnumTexts<E>::table) {
        if (candidate == value) return text;
    }
    return {};
}

template <typename E>
QString enumText(E value) {
    const std::string_view text = enumUtf8(value);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

template <typename E>
std::optional<E> enumFromUtf8(std::string_view utf8) {
    for (const auto& [candidate, candidateText] : EnumTexts<E>::table) {
        if (candidateText == utf8) return candidate;
    }
    return std::nullopt;
}

template <typename E>
std::optional<E> enumFromText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return enumFromUtf8<E>(std::string_view(utf8.constData(), size_t(utf8.size())));
}

template <typename E>
constexpr auto enumCases() {
    constexpr auto& table = EnumTexts<E>::table;
    std::array<E, table.size()> cases{};
    for (size_t i = 0; i < table.size(); ++i) cases[i] = table[i].first;
    return cases;
}

}  // namespace kestrova
