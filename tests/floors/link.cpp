// SPDX-License-Identifier: GPL-3.0-or-later
// Linked with every object of one engine floor and only the floors below it:
// a symbol that floor takes from above leaves the link undefined.
int main() { return 0; }
