#pragma once

#include "platform/form.h"

// The program's three windows as their forms give them, and the names by
// which the handlers find their controls.
namespace brisma::program {

const platform::Form& mainWindowForm();
const platform::Form& detailWindowForm();
const platform::Form& playerWindowForm();

namespace names {
// MainWindow
inline const Text movieList = "超级列表框1";
inline const Text spinner = "标签1";
inline const Text status = "标签2";
inline const Text stepTimer = "时钟1";
inline const Text pauseTimer = "时钟2";
inline const Text playerButton = "超级按钮_免费云播";
inline const Text thunderMemberButton = "超级按钮_迅雷会员";
// DetailWindow
inline const Text poster = "图片框1";
inline const Text synopsisBox = "编辑框1";
inline const Text linksBox = "编辑框2";
// PlayerWindow
inline const Text playButton = "超级按钮_播放";
} // namespace names

} // namespace brisma::program
