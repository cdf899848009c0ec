#pragma once

#include <QPainterPath>

#include <vector>

// The outlines the pointer symbols and the standard cursor images share.
// Internal to the style library.
namespace kestrova::platform::shapes {

// The arrow pointer with its tip at the origin, pointing up and to the left;
// about 12 wide and 19.6 high.
QPainterPath arrowPointer();

// A hand with its index finger pointing straight up, the fingertip at the
// origin; about 18.7 wide (7.4 left of the tip) and 20 high. The parts overlap
// and are filled one by one; together they make the silhouette.
std::vector<QPainterPath> pointingHand();

}  // namespace kestrova::platform::shapes
