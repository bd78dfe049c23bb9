// The slave gives back what it took from libmodbus, also when it cannot be built. libmodbus's
// constructors are interposed here: this executable's definitions win over the shared library's,
// so the test can make one of them fail and see which contexts and mappings are still alive.

#include "tests/support/modbus_slave.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <modbus.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>
#include <set>
#include <stdexcept>
#include <string>

namespace {

enum class Failing { Nothing, Context, Mapping };

const char* Name(Failing Part) {
    switch (Part) {
        case Failing::Nothing:
            return "Succeeds";
        case Failing::Context:
            return "WithoutAContext";
        case Failing::Mapping:
            return "WithoutAMapping";
    }
    return "";
}

// GoogleTest finds this through the argument's namespace and prints the name in failure messages
// instead of the enum's raw bytes.
void PrintTo(Failing Part, std::ostream* Out) {
    *Out << Name(Part);
}

// Read by the interposed constructors below, so it must be set before a slave is built.
Failing Fail = Failing::Nothing;
// Addresses are only compared, never followed: an entry is a context created here and not yet
// freed.
std::set<const void*> LiveContexts;
std::set<const void*> LiveMappings;

// RTLD_NEXT searches the objects loaded after this executable. Calling the function by its plain
// name would reach the definition below again and recurse without end.
template <typename Function>
Function* Real(const char* Name) {
    void* Symbol = dlsym(RTLD_NEXT, Name);
    if (Symbol == nullptr) {
        std::abort();  // not linked against libmodbus: nothing here would mean anything
    }
    return reinterpret_cast<Function*>(Symbol);
}

}  // namespace

extern "C" {

modbus_t* modbus_new_rtu(const char* Device, int Baud, char Parity, int DataBits, int StopBits) {
    if (Fail == Failing::Context) {
        return nullptr;
    }
    static auto* const Next = Real<modbus_t*(const char*, int, char, int, int)>("modbus_new_rtu");
    modbus_t* Context = Next(Device, Baud, Parity, DataBits, StopBits);
    LiveContexts.insert(Context);
    return Context;
}

void modbus_free(modbus_t* Context) {
    static auto* const Next = Real<void(modbus_t*)>("modbus_free");
    LiveContexts.erase(Context);
    Next(Context);
}

// By the time this fails, the slave already holds a context. It has to free that before throwing,
// or LiveContexts keeps one entry and the test fails.
modbus_mapping_t* modbus_mapping_new(int Bits, int InputBits, int Registers, int InputRegisters) {
    if (Fail == Failing::Mapping) {
        return nullptr;
    }
    static auto* const Next = Real<modbus_mapping_t*(int, int, int, int)>("modbus_mapping_new");
    modbus_mapping_t* Mapping = Next(Bits, InputBits, Registers, InputRegisters);
    LiveMappings.insert(Mapping);
    return Mapping;
}

void modbus_mapping_free(modbus_mapping_t* Mapping) {
    static auto* const Next = Real<void(modbus_mapping_t*)>("modbus_mapping_free");
    LiveMappings.erase(Mapping);
    Next(Mapping);
}

}  // extern "C"

namespace support {
namespace {

class ModbusSlaveResources : public testing::TestWithParam<Failing> {
protected:
    void SetUp() override {
        // A connected pair gives the slave a descriptor it can wait on. Nothing is sent from the
        // other end, so its thread just times out until told to stop.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, Line), 0);
        LiveContexts.clear();
        LiveMappings.clear();
        Fail = GetParam();
    }
    void TearDown() override {
        Fail = Failing::Nothing;
        close(Line[0]);
        close(Line[1]);
    }

    // If socketpair fails, TearDown still runs, and closing -1 merely returns an error.
    int Line[2] = {-1, -1};
};

TEST_P(ModbusSlaveResources, NothingOutlivesTheSlave) {
    if (GetParam() == Failing::Nothing) {
        {
            // The inner block ends the slave before the sets are checked for emptiness. The counts
            // of one show that the interposed functions were really reached; without them, empty
            // sets would prove nothing.
            ModbusSlave Slave(Line[0], 1, {0, 1, 2, 3, 4});
            EXPECT_EQ(LiveContexts.size(), 1u);
            EXPECT_EQ(LiveMappings.size(), 1u);
        }
    } else {
        EXPECT_THROW(ModbusSlave(Line[0], 1, {0, 1, 2, 3, 4}), std::runtime_error);
    }
    EXPECT_TRUE(LiveContexts.empty());
    EXPECT_TRUE(LiveMappings.empty());
}

INSTANTIATE_TEST_SUITE_P(WhenBuilt, ModbusSlaveResources,
                         testing::Values(Failing::Nothing, Failing::Context, Failing::Mapping),
                         [](const testing::TestParamInfo<Failing>& Info) {
                             return std::string(Name(Info.param));
                         });

}  // namespace
}  // namespace support
