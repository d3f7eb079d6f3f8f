/*
 * Packs each mouse operation into four register words, passes them through the gateway to the
 * machine and unpacks what comes back. Until buildMouseGateway has run, mouseCall returns early
 * and the words keep the values they were sent with.
 */
#include "devices/mouse.h"

#include "devices/machine.h"

namespace morv::devices {

namespace {

MouseRegisters request(MouseGateway& gateway, std::int16_t function, std::int16_t cx = 0, std::int16_t dx = 0) {
    std::int16_t ax = function;
    std::int16_t bx = 0;
    mouseCall(gateway, ax, bx, cx, dx);
    return {ax, bx, cx, dx};
}

}  // namespace

// The gateway keeps only a pointer, so the machine must outlive it.
void buildMouseGateway(MouseGateway& gateway, Machine& machine) { gateway.machine_ = &machine; }

void mouseCall(MouseGateway& gateway, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
    if (!gateway.complete()) {
        return;
    }
    MouseRegisters registers{ax, bx, cx, dx};
    gateway.machine_->mouseRequest(registers);
    ax = registers.ax;
    bx = registers.bx;
    cx = registers.cx;
    dx = registers.dx;
}

std::int16_t mouseReset(MouseGateway& gateway) { return request(gateway, 0).ax; }

void mouseShowPointer(MouseGateway& gateway) { request(gateway, 1); }

void mouseHidePointer(MouseGateway& gateway) { request(gateway, 2); }

void mouseReadState(MouseGateway& gateway, MouseState& state) {
    const MouseRegisters r = request(gateway, 3);
    // Bit 0 of bx is the left button and bit 1 the right: bx = 2 gives left 0, right -1.
    state.left = (r.bx & 1) != 0 ? -1 : 0;
    state.right = (r.bx & 2) != 0 ? -1 : 0;
    state.x = r.cx;
    state.y = r.dx;
}

// Each axis takes its own request, with the minimum in cx and the maximum in dx.
void mouseSetLimits(MouseGateway& gateway, std::int16_t minX, std::int16_t minY, std::int16_t maxX, std::int16_t maxY) {
    request(gateway, 7, minX, maxX);
    request(gateway, 8, minY, maxY);
}

}  // namespace morv::devices
