// Giveable shared memory: allocation, giving, freeing, the size found from an
// address.
#include <unistd.h>

#include <cstring>

#include "gtest/gtest.h"
#include "pmdos.h"
#include "pmmem_internal.h"

namespace {

const ULONG kFlags = PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE | OBJ_TILE | PAG_READ | PAG_WRITE | PAG_EXECUTE;

TEST(DosSharedMem, AllocateGiveAndFree) {
  PVOID block = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 300, kFlags), NO_ERROR);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(static_cast<char*>(block)[299], 0);  // zero-filled
  std::strcpy(static_cast<char*>(block), "http://host/");
  EXPECT_EQ(DosGiveSharedMem(block, static_cast<PID>(getpid()), PAG_READ | PAG_WRITE), NO_ERROR);
  EXPECT_EQ(pm::SharedMemGivenTo(block), std::vector<PID>{static_cast<PID>(getpid())});

  void* base = nullptr;
  ULONG size = 0;
  ASSERT_TRUE(pm::FindSharedMem(static_cast<char*>(block) + 120, &base, &size));
  EXPECT_EQ(base, block);
  EXPECT_EQ(size, 300u);
  EXPECT_FALSE(pm::FindSharedMem(static_cast<char*>(block) + 300, &base, &size));

  EXPECT_EQ(DosFreeMem(block), NO_ERROR);
  EXPECT_FALSE(pm::FindSharedMem(block, &base, &size));
  EXPECT_EQ(DosFreeMem(block), ERROR_INVALID_ADDRESS);
  EXPECT_EQ(DosGiveSharedMem(block, static_cast<PID>(getpid()), PAG_READ), ERROR_INVALID_ADDRESS);
}

TEST(DosSharedMem, RefusesBadArgumentsAndDuplicateNames) {
  PVOID a = nullptr, b = nullptr;
  EXPECT_EQ(DosAllocSharedMem(&a, nullptr, 0, kFlags), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosAllocSharedMem(&a, "NOPREFIX", 16, kFlags), ERROR_INVALID_NAME);
  ASSERT_EQ(DosAllocSharedMem(&a, "\\SHAREMEM\\URL", 16, kFlags), NO_ERROR);
  EXPECT_EQ(DosAllocSharedMem(&b, "\\sharemem\\url", 16, kFlags), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(DosGiveSharedMem(a, 0, PAG_READ), ERROR_INVALID_PROCID);
  EXPECT_EQ(DosFreeMem(a), NO_ERROR);
}

}  // namespace
