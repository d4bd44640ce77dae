#include "appfiles/application_files.h"
