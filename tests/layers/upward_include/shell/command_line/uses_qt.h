#pragma once
// tidewl loads no Qt library: the check must name this include.
#include <QString>
