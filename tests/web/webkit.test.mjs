// The page's checks (page_checks.mjs) in WebKitGTK's MiniBrowser.
import {definePageChecks} from './page_checks.mjs';

definePageChecks('webkit');
