// The mouse services: the gateway through which every driver request goes,
// and the operations on top of it.
//
// On the old PC the gateway was a short machine routine assembled at run
// time. Here it is the channel to the machine's mouse driver: it is complete
// once built, and a request made before that reaches no driver and leaves
// its four words as they were (so a read reports no button down).
#pragma once

#include <cstdint>

#include "devices/mouse_driver.h"

namespace morv::devices {

class Machine;

class MouseGateway {
public:
    bool complete() const { return machine_ != nullptr; }

private:
    friend void buildMouseGateway(MouseGateway& gateway, Machine& machine);
    friend void mouseCall(MouseGateway& gateway, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx,
                          std::int16_t& dx);
    Machine* machine_ = nullptr;
};

struct MouseState {
    std::int16_t left = 0;   // -1 when the left button is down, else 0
    std::int16_t right = 0;  // -1 when the right button is down, else 0
    std::int16_t x = 0;
    std::int16_t y = 0;
};

void buildMouseGateway(MouseGateway& gateway, Machine& machine);

// One request: the four words go to the driver and come back replaced.
void mouseCall(MouseGateway& gateway, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);

// Each operation fills request words of its own (0 in every register its
// function does not read); only mouseReadState writes back to its caller.
std::int16_t mouseReset(MouseGateway& gateway);
void mouseShowPointer(MouseGateway& gateway);
void mouseHidePointer(MouseGateway& gateway);
void mouseReadState(MouseGateway& gateway, MouseState& state);
void mouseSetLimits(MouseGateway& gateway, std::int16_t minX, std::int16_t minY, std::int16_t maxX, std::int16_t maxY);

}  // namespace morv::devices
