#pragma once
// libisofs's public interface as this tool includes it: the library's own declaration of the
// burn source (its image output) and the fixed-width types its header expects.

#include <cstdint>
#include <sys/types.h>
#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>
