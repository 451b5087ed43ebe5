#pragma once
// The preview player's interface: a playback state and the two commands every
// player answers. QML names the states through the uncreatable type Player.

#include <QObject>

namespace Multimedia {

class Player : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State { StopState = 0, PlayState = 1, PauseState = 2 };
    Q_ENUM(State)

    explicit Player(QObject* parent = nullptr);

    State state() const { return m_state; }

public slots:
    virtual void play() = 0;
    virtual void pause() = 0;

signals:
    void stateChanged(Multimedia::Player::State state);

protected:
    void setState(State state);

private:
    State m_state = StopState;
};

}  // namespace Multimedia
