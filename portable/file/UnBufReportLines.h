/*
 * Constants for the module, line, code and text that an unbuffered file hands to
 * IPortableErrorReporter::ReportError. The line values differ from site to site and are fixed
 * identifiers, not positions in the current source, so they stay as they are when code moves.
 */
#pragma once
// The module name and the fixed failure-site numbers that the unbuffered files report with.

#include <cstdint>
#include "platform/Win32.h"

namespace unbuf_report {
constexpr const wchar16* kModule = W16("CPortableUnBufWinPFile");
constexpr const wchar16* kNullBufferText = W16("Invalid Vexa data buffer specified");
// A system error code, so a receiver can read it like the code of a failed call.
constexpr int32_t kNullBufferCode = ERROR_INVALID_USER_BUFFER;

constexpr int32_t kSectorSize = 214;
constexpr int32_t kOpenRead = 308;
constexpr int32_t kOpenWrite = 353;
constexpr int32_t kWriteSeek = 631;
constexpr int32_t kWriteHeadRead = 672;
constexpr int32_t kWriteHeadSeekBack = 693;
constexpr int32_t kWriteHead = 706;
constexpr int32_t kWriteMiddle = 747;
constexpr int32_t kWriteTailRead = 785;
constexpr int32_t kWriteTailSeekBack = 803;
constexpr int32_t kWriteTail = 815;
constexpr int32_t kCachedReadSeek = 941;
constexpr int32_t kCachedRead = 970;
constexpr int32_t kReadSeek = 1039;
constexpr int32_t kReadHead = 1065;
constexpr int32_t kReadMiddle = 1106;
constexpr int32_t kReadTail = 1141;
constexpr int32_t kCloseHandle = 1352;
constexpr int32_t kRawSeek = 1510;
constexpr int32_t kRawReadNullBuffer = 1552;
constexpr int32_t kRawRead = 1564;
}  // namespace unbuf_report
