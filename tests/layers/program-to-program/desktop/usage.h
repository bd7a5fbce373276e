// agvsim's --help.
#pragma once
