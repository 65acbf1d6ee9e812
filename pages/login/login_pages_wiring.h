// Registers the login and role-creation pages' components and points the interface manager's
// door for the login page at the template "login/login".
#pragma once

void WireLoginPages();
