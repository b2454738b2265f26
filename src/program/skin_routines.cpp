/*
 * Each call looks up its routine in the declared library by exported name, casts it to the C
 * signature it is known by, and calls it; when the library has no such routine the call does
 * nothing and returns 0.
 */
#include "program/skin_routines.h"

namespace brisma::program {
namespace {

// The routines as the skin library exports them, C calling convention.
using AttachExRoutine = int (*)(const char* skinFile, const char* reserved);
using AdjustHsvRoutine = int (*)(int hue, int saturation, int value);

} // namespace

BoundSkinRoutines::BoundSkinRoutines(platform::DeclaredLibrary& library) : m_library(library)
{}

// The strings reach the routine as C strings that stay valid only until the call returns.
int BoundSkinRoutines::attachEx(const Text& skinFile, const Text& reserved)
{
    auto* routine = reinterpret_cast<AttachExRoutine>(m_library.routine("SkinH_AttachEx"));
    return routine != nullptr ? routine(skinFile.c_str(), reserved.c_str()) : 0;
}

int BoundSkinRoutines::adjustHSV(int hue, int saturation, int value)
{
    auto* routine = reinterpret_cast<AdjustHsvRoutine>(m_library.routine("SkinH_AdjustHSV"));
    return routine != nullptr ? routine(hue, saturation, value) : 0;
}

} // namespace brisma::program
