#pragma once

class QMenu;

namespace tessarin {

// Gives every item of `menu` and of its submenus that has none a mnemonic letter no other item of
// its menu has, keeping the letters already given.
void giveMnemonics(QMenu* menu);

} // namespace tessarin
