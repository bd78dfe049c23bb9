// A real Modbus RTU slave (libmodbus) at address 1 on a new pseudo-terminal, for measuring a
// master against a device that answers at once: prints the device path the master is to open,
// then serves holding registers 0 to 4 until it is interrupted (SIGINT or SIGTERM), and prints
// how many requests it answered.

#include <modbus.h>

#include <csignal>
#include <cstdio>
#include <exception>

#include "serial/pseudo_terminal.h"

namespace {

volatile std::sig_atomic_t Stopping = 0;

void Stop(int) {
    Stopping = 1;
}

}  // namespace

int main() {
    try {
        serial::PseudoTerminal Cable;
        // The device name is never opened: the slave works on the descriptor it is given.
        modbus_t* Context = modbus_new_rtu("/dev/null", 4800, 'N', 8, 1);
        modbus_mapping_t* Mapping = modbus_mapping_new(0, 0, 5, 0);
        if (Context == nullptr || Mapping == nullptr) {
            std::fprintf(stderr, "pty_modbus_slave: libmodbus cannot create the slave\n");
            return 1;
        }
        const std::uint16_t Registers[] = {85, 234, 235, 236, 236};
        for (int Index = 0; Index < 5; ++Index) {
            Mapping->tab_registers[Index] = Registers[Index];
        }
        modbus_set_slave(Context, 1);
        modbus_set_socket(Context, Cable.MasterFd());
        // libmodbus waits on through a signal; it looks at the flag five times a second.
        modbus_set_indication_timeout(Context, 0, 200000);

        struct sigaction Action {};
        Action.sa_handler = Stop;
        sigaction(SIGINT, &Action, nullptr);
        sigaction(SIGTERM, &Action, nullptr);

        std::printf("%s\n", qPrintable(Cable.DevicePath()));
        std::fflush(stdout);

        long Answered = 0;
        std::uint8_t Query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!Stopping) {
            const int Length = modbus_receive(Context, Query);
            if (Length > 0 && modbus_reply(Context, Query, Length, Mapping) > 0) {
                ++Answered;
            }
        }
        std::printf("answered %ld requests\n", Answered);
        modbus_set_socket(Context, -1);  // the descriptor belongs to the pseudo-terminal
        modbus_free(Context);
        modbus_mapping_free(Mapping);
        return 0;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "pty_modbus_slave: %s\n", Error.what());
        return 1;
    }
}
