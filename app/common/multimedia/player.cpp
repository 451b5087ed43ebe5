/*
 * Keeps the playback state, and emits stateChanged only when setState receives a different state.
 */
#include "multimedia/player.h"

namespace Multimedia {

Player::Player(QObject* parent) : QObject(parent) {}

void Player::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

}  // namespace Multimedia
