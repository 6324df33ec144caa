// The page's checks (page_checks.mjs) in Debian's chromium.
import {definePageChecks} from './page_checks.mjs';

definePageChecks('chromium');
