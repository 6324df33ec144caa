// The page's checks (page_checks.mjs) in Debian's firefox-esr.
import {definePageChecks} from './page_checks.mjs';

definePageChecks('firefox');
