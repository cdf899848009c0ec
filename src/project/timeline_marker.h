#pragma once

#include <QString>
#include <QUuid>

namespace kestrova {

// A titled point of the timeline (a chapter mark in the export). Equal when
// the identities are.
struct TimelineMarker {
    QUuid id;
    double time = 0;
    QString title;

    bool operator==(const TimelineMarker& other) const { return id == other.id; }
};

}  // namespace kestrova
