#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace kestrova::testing {

// The desktop's file manager while the object lives: it receives the files
// and folders the desktop is asked to open, in order.
class FileManagerSpy : public QObject {
    Q_OBJECT
public:
    FileManagerSpy();
    ~FileManagerSpy() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url);
};

}  // namespace kestrova::testing
