#pragma once
// Items the base library's tests put into lists, models and bindings.

#include <QMetaType>
#include <QObject>
#include <QString>

#include "base/list_changed_signal_args.h"
#include "base/notify_object.h"
#include "base/property_changed_signal_args.h"

namespace basetest {

// What the application's start-up registers; queued connections and QSignalSpy need it.
inline void registerMetaTypes() {
    qRegisterMetaType<Base::ListChangedSignalArgs>("Base::ListChangedSignalArgs");
    qRegisterMetaType<Base::PropertyChangedSignalArgs>("Base::PropertyChangedSignalArgs");
}

// An item with ordinary notifying properties; "text" has no notify signal.
class TitledItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit TitledItem(const QString& title = QString(), QObject* parent = nullptr)
        : QObject(parent), m_title(title) {}

    QString title() const { return m_title; }
    void setTitle(const QString& title) {
        if (title == m_title)
            return;
        m_title = title;
        emit titleChanged();
    }
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

signals:
    void titleChanged();

private:
    QString m_title;
    QString m_text;
};

// An item that reports its changes only through the generic signal.
class ReportingItem : public Base::NotifyObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString note READ note WRITE setNote)

public:
    explicit ReportingItem(const QString& title = QString(), QObject* parent = nullptr)
        : Base::NotifyObject(parent), m_title(title) {}

    QString title() const { return m_title; }
    void setTitle(const QString& title) { set(m_title, title, "title"); }
    QString note() const { return m_note; }
    void setNote(const QString& note) { set(m_note, note, "note"); }

private:
    void set(QString& member, const QString& value, const char* name) {
        if (value == member)
            return;
        const QString former = member;
        member = value;
        emitPropertyChanged(QString::fromLatin1(name), value, former);
    }

    QString m_title;
    QString m_note;
};

}  // namespace basetest
